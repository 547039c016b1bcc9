#!/usr/bin/env bash
# Runs a logging host in a folder of its own, with ./logs for the rolling
# files of its log4crc, and checks the files once the host has ended:
#
#   run_log_host.sh [--terminals <simulator> <purchase script>] [--host-line <text>]...
#                   [--file-line <file> <category> <text>]...
#                   <check_log_file> <log4crc folder> <runs> <host> <mode>
#
# Each of <runs> runs is a fresh process in a fresh folder. With
# --terminals, four simulated terminals serve the purchase script, the lane
# of each for an amount of its own (1251 to 1254), and the host gets their
# ports. A run passes when the host exits 0 without a sanitizer report;
# each of the three log files was opened once (no file rolled to .1 beside
# it), ends with a line end and has no line longer than the "dated" layout
# writes (1,022 characters and the line end); the business file holds every
# business line the host's callbacks received, each once and whole
# (check_log_file); for a purchase, each lane's amount once; each
# --host-line, a line the host logged through log4c itself, is in the host's
# own file, logs/host.log.0; and each --file-line is a line of its own, once,
# in that file of logs/.
set -euo pipefail

simulator=""
purchase=""
host_lines=()
file_lines=()
while (($#)); do
  case $1 in
    --terminals) simulator=$2 purchase=$3; shift 3 ;;
    --host-line) host_lines+=("$2"); shift 2 ;;
    --file-line) file_lines+=("$2" "$3" "$4"); shift 4 ;;
    *) break ;;
  esac
done
checker=$1
rcpath=$2
runs=$3
host=$4
mode=$5

# shellcheck source=examples/simulator.sh
source "$(dirname "$0")/../../examples/simulator.sh"

fail() {
  echo "run $run: $*"
  exit 1
}

for run in $(seq 1 "$runs"); do
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/logs"
  ports=()
  pids=()
  if [[ -n $simulator ]]; then
    for lane in 1 2 3 4; do
      mkdir "$work/lane$lane"
      sed "s/1250/125$lane/g" "$purchase" >"$work/lane$lane/terminal.script"
      start_simulator "$simulator" "$work/lane$lane/terminal.script" "$work/lane$lane"
      ports+=("$port")
      pids+=("$simulator_pid")
    done
  fi

  status=0
  (cd "$work" && LOG4C_RCPATH=$rcpath "$host" "$mode" host.lines "${ports[@]}") >"$work/host.out" 2>&1 || status=$?
  cat "$work/host.out"
  for pid in "${pids[@]}"; do
    ((status == 0)) || kill "$pid" 2>/dev/null || true
    wait "$pid" || fail "a simulated terminal failed: $(cat "$work"/lane*/simulator.err)"
  done
  grep -qE "Sanitizer|runtime error" "$work/host.out" && fail "sanitizer report"
  ((status == 0)) || fail "host exit status $status"

  # One file for each appender: a second opening would have rolled the
  # first file to .1.
  files=$(cd "$work/logs" && ls | grep -v '^host\.log\.0$' | sort | tr '\n' ' ')
  [[ $files == "business.log.0 communication.log.0 developer.log.0 " ]] ||
    fail "the log files are not one for each appender: $files"
  for file in $files; do
    [[ -z $(tail -c 1 "$work/logs/$file") ]] || fail "$file does not end with a line end"
    long=$(LC_ALL=C awk 'length($0) > 1022' "$work/logs/$file" | wc -l)
    ((long == 0)) || fail "$file has $long lines longer than the dated layout writes"
  done
  "$checker" "$work/logs/business.log.0" businessFile "$work/host.lines" || fail "the business file"
  for ((i = 0; i < ${#file_lines[@]}; i += 3)); do
    file=${file_lines[i]} category=${file_lines[i + 1]} text=${file_lines[i + 2]}
    count=$(grep -cE "^[0-9]{8} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [A-Z]+ +$category- $text\$" "$work/logs/$file" || true)
    ((count == 1)) || fail "\"$text\" is a line of its own in $file $count times"
  done

  if [[ -n $simulator ]]; then
    for lane in 1 2 3 4; do
      count=$(grep -c "businessFile- Set amount to 125$lane\$" "$work/logs/business.log.0" || true)
      ((count == 1)) || fail "lane $lane's amount is in the business file $count times"
    done
  fi
  for line in "${host_lines[@]}"; do
    grep -q "hostApp- $line\$" "$work/logs/host.log.0" || fail "the host's line \"$line\" is not in its file"
  done
  rm -rf "$work"
  trap - EXIT
done
echo "$runs runs of $mode passed"
