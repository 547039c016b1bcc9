#!/usr/bin/env bash
# scripts/fuzz.sh refuses, with its usage line and exit status 2, any
# seconds but a whole number from 1 to 999999999 and any target that fuzz/
# does not hold, before it builds anything: libFuzzer would take "abc", 0 or
# a target name in the place of the seconds as no time limit and fuzz for
# ever. The forms it takes must reach the build. A cmake of this test's own,
# first on the PATH, stands in for the build: reaching it ends the script at
# once with 97, so no case here ever builds or fuzzes.
# usage: fuzz_usage_test.sh <scripts/fuzz.sh>
set -euo pipefail
fuzz=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 97\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" ZQ_FUZZ_BUILD_DIR="$work/build"

# The arguments of each case, separated by '|'.
refused=(
  "abc"
  "fuzz_wire_exchange"
  "0"
  "000"
  "-5"
  "3x"
  "1.5"
  "020"
  " 20"
  ""
  "2147483648"
  "1000000000"
  "20|30"
  "20|fuzz_nothing"
  "20|fuzz_wire_exchange.cpp"
  "20|wire_exchange"
  "600|fuzz_wire_exchange|abc"
)
taken=(
  "<none>"
  "1"
  "20"
  "999999999"
  "600|fuzz_wire_exchange"
  "3600|fuzz_wire_exchange|fuzz_transaction_data"
)

args_of() {
  args=()
  [[ $1 == "<none>" ]] || IFS='|' read -r -a args <<<"$1"
  # A lone empty argument is an argument too.
  [[ -n $1 ]] || args=("")
}

failed=0
for c in "${refused[@]}"; do
  args_of "$c"
  rc=0
  timeout 20 "$fuzz" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  if [[ $rc != 2 || -s $work/out ]] || ! grep -q '^usage: scripts/fuzz.sh ' "$work/err"; then
    echo "FAIL: ${args[*]@Q}: exit $rc, expected 2 with the usage line alone"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failed=1
  fi
done
for c in "${taken[@]}"; do
  args_of "$c"
  rc=0
  timeout 20 "$fuzz" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  if [[ $rc != 97 ]]; then
    echo "FAIL: ${args[*]@Q}: exit $rc, expected to reach the build (97 from the stand-in cmake)"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failed=1
  fi
done
((failed)) || echo "fuzz_usage: ${#refused[@]} argument lists refused with the usage line, ${#taken[@]} reach the build"
exit $failed
