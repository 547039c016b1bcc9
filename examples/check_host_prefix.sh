#!/usr/bin/env bash
# host_against_installation.sh run twice into one output folder, given one
# installation and then a copy of it elsewhere: both hosts of the second run,
# the CMake one and the pkg-config one, must be built against the copy, not
# against the prefix of the first run.
#   check_host_prefix.sh <prefix> <work-dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
first=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd)
second=$work/second-prefix
cp -a "$first" "$second"

"$here/host_against_installation.sh" "$first" "$work/out" >/dev/null
"$here/host_against_installation.sh" "$second" "$work/out" >/dev/null

failed=0
for host in cmake/ecr_purchase ecr_purchase; do
  runpath=$(readelf -d "$work/out/$host" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  if [[ $runpath != "$second"/* ]]; then
    echo "FAIL: $host of the second run finds its library in '$runpath', not under $second"
    failed=1
  fi
done
((failed)) || echo "check_host_prefix: both hosts of the second run built against $second"
exit $failed
