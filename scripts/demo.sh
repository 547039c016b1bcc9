#!/usr/bin/env bash
# The library at work: sets up the machine, builds the Linux library and
# installs it into build/stage (the shared library, its headers, the
# pkg-config file, the CMake package and the binding's classes as
# share/java/zumbrajni.jar), builds the simulated terminal, builds the example
# host examples/ecr_purchase.c against that installation alone (once with
# its CMake package and once with its pkg-config file, the two ways a host
# finds an installed library), and runs one card purchase with it against
# the simulated terminal, printing what the terminal asks and the receipt. The Windows DLL and
# the TPM tools come from scripts/build-windows.sh and scripts/build-tpm.sh;
# the Java host against the same installation is examples/java/run_demo.sh.
# The build runs ZQ_JOBS jobs at a time (default: the number of CPUs).
#
# To drive a real terminal instead, give the example built here the
# terminal's address, port and the amount:
#   build/demo/ecr_purchase 192.168.1.50 5000 1250
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/build-stage.sh

echo "== the example host, built against the installation alone"
# The same program built twice: build/demo/cmake/ecr_purchase with
# find_package(zumbrajni), build/demo/ecr_purchase with pkg-config. The
# purchase runs the second; ctest runs both.
examples/host_against_installation.sh build/stage build/demo

echo "== a card purchase of 12.50 by build/demo/ecr_purchase against the simulated terminal"
# The library's own log goes to build/demo/logs (config/log4crc); the example
# prints what the terminal asks, the outcome and the merchant and customer
# copies of the receipt (its Windows-1250 lines shown as UTF-8).
mkdir -p build/demo/logs
(cd build/demo && LOG4C_RCPATH="$root/config" "$root/examples/run_against_simulator.sh" \
  "$root/build/simulator/tests/support/zq_terminal_simulator" ./ecr_purchase \
  "$root/examples/purchase.script" "$root/examples/receipt.script")
echo "== done; the library's log of this purchase is in build/demo/logs: business.log.0,"
echo "   communication.log.0 and developer.log.0. Each run moves the files one number up"
echo "   (.0 to .1 and so on, ten kept), so .0 is always the newest."
