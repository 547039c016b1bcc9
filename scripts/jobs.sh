# shellcheck shell=bash
# Sourced by the scripts that build or test in parallel. Sets `jobs`: ZQ_JOBS
# when it is set, else the number of CPUs this process may use (nproc). On a
# machine shared with others, ZQ_JOBS=4 keeps every build and test run of
# the scripts at four at a time.
jobs=${ZQ_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "ZQ_JOBS must be a whole number from 1 up, not '$jobs'" >&2
  exit 2
fi
# The scripts these call read the same count.
export ZQ_JOBS=$jobs
