#!/usr/bin/env bash
# An example host refuses arguments the library would refuse: an address
# that is not a dotted IPv4 address, a port that is not a number from 1 to
# 65535, an amount that is not 1 to 12 digits, or more arguments than it
# takes; and an amount of zero, which the library's setter takes but keeps
# as no amount, so that the purchase would stop with ECR_NO_DATA after one
# status read. It prints its usage line and ends with 2, before it
# connects to anything. The longest amount, and the smallest one written
# with leading zeros, are no usage error: they reach the purchase, which
# fails on a loopback port where nothing listens (exit 1). The usage line
# names the command the user ran.
#   check_usage.sh <example host>
set -euo pipefail
example=$1
usage="usage: $(basename "$example") "

# The arguments of each case, separated by '|'.
cases=(
  "localhost"
  "::1"
  "256.1.1.1"
  "1.2.3"
  "1.2.3.4.5"
  "01.2.3.4"
  "127.0.0.1 "
  "|5000"
  "127.0.0.1|abc"
  "127.0.0.1|0"
  "127.0.0.1|70000"
  "127.0.0.1|65536"
  "127.0.0.1|5000x"
  "127.0.0.1|-1"
  "127.0.0.1| 5000"
  "127.0.0.1|"
  "127.0.0.1|00000000070000"
  "127.0.0.1|5000|12a"
  "127.0.0.1|5000|-5"
  "127.0.0.1|5000|"
  "127.0.0.1|5000|12.50"
  "127.0.0.1|5000|1234567890123"
  "127.0.0.1|5000|0"
  "127.0.0.1|5000|000"
  "127.0.0.1|5000|000000000000"
  "127.0.0.1|5000|1250|extra"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r -a args <<<"$c"
  # A trailing empty argument is an argument too.
  [[ $c != *'|' ]] || args+=("")
  rc=0
  "$example" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  if [[ $rc != 2 || -s $work/out ]] || ! grep -q "^$usage" "$work/err"; then
    echo "FAIL: ${args[*]@Q}: exit $rc, expected 2 with the usage line alone, '$usage...'"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failed=1
  fi
done
# Amounts the host takes. Port 1 of the loopback: nothing listens there, so
# the purchase fails at once.
taken=(
  "123456789012"
  "000000000001"
)
for amount in "${taken[@]}"; do
  rc=0
  "$example" 127.0.0.1 1 "$amount" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  if [[ $rc != 1 ]] || grep -q '^usage: ' "$work/err" || ! grep -q '^purchase not done$' "$work/out"; then
    echo "FAIL: amount $amount: exit $rc, expected 1 from a purchase that found no terminal"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failed=1
  fi
done
((failed)) || echo "check_usage: ${#cases[@]} bad argument lists refused with the usage line, ${#taken[@]} amounts taken"
exit $failed
