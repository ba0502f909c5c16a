#!/usr/bin/env bash
# orvanel on a real terminal (a detached tmux pane of 80 x 25): the title and status rows
# as the script driver prints them; after the end, after Ctrl+C and after the run-time
# error report, the terminal back in its normal mode with the cursor visible.
set -u
command -v tmux >/dev/null || exit 77
build=$(cd "$1" && pwd)
work=$(mktemp -d)
sock=orvanel-test-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Polls a condition for up to 10 seconds.
wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
row() { tmux -L "$sock" capture-pane -p -t run | sed -n "$1p" | sed 's/ *$//'; }

# Each run: the program in a fresh pane; when it has ended, its exit code, stderr and the
# terminal's modes go to files, and the pane stays open to be looked at.
cat >"$work/run.sh" <<RUN
#!/bin/sh
unset ORVANEL_TESTDIR
trap : INT
sh -c 'echo \$\$ >"$work/pid"; exec "$build/bin/orvanel" "\$@"' orvanel "\$@" 2>"$work/stderr"
echo \$? >"$work/exit.tmp"
stty -a >"$work/stty"
mv "$work/exit.tmp" "$work/exit"
exec sleep 60
RUN
chmod +x "$work/run.sh"
start() {
  tmux -L "$sock" kill-session -t run 2>/dev/null
  rm -f "$work/exit" "$work/stderr" "$work/stty" "$work/pid"
  rm -rf "$work/home" && mkdir "$work/home"
  # tmux gives a pane its own TERM: set ours in the pane's command.
  tmux -L "$sock" -f /dev/null new-session -d -s run -x 80 -y 25 \
    env TERM=xterm-256color ORVANEL_HOME="$work/home" "$work/run.sh" "$@" ||
    fail "tmux does not start"
}
ended() { [ -f "$work/exit" ]; }
check_restored() {
  local modes
  modes=$(tr ' ;' '\n\n' <"$work/stty" | grep -xE -- '-?(icanon|echo|isig)' | tr '\n' ' ')
  [ "$modes" = "isig icanon echo " ] || fail "$1: terminal modes after the end: $modes"
  [ "$(tmux -L "$sock" display -p -t run '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is hidden after the end"
}

# The rows the script driver prints for the same (real) date.
mkdir -p "$work/home-script"
expected=$(ORVANEL_HOME="$work/home-script" "$build/bin/orvanel-script" --screens | sed -n '2,26p' | sed 's/ *$//')
title=$(sed -n 1p <<<"$expected")
status=$(sed -n 25p <<<"$expected")
[ -n "$title" ] && [ -n "$status" ] || fail "the script driver shows no title or status row"

start
title_shown() { [ "$(row 1)" = "$title" ] && [ "$(row 25)" = "$status" ]; }
wait_for title_shown || fail "title and status rows differ:
$(row 1)
$(row 25)
expected:
$title
$status"
[ "$(tmux -L "$sock" display -p -t run '#{cursor_flag}')" = 0 ] || fail "the cursor shows during the splash"
wait_for ended || fail "the program does not end"
[ "$(cat "$work/exit")" = 0 ] || fail "exit code $(cat "$work/exit")"
check_restored "normal end"

# Ctrl+C during the splash ends the program by its signal, the terminal restored.
start
wait_for title_shown || fail "no title row for Ctrl+C"
tmux -L "$sock" send-keys -t run C-c
wait_for ended || fail "Ctrl+C does not end the program"
[ "$(cat "$work/exit")" = 130 ] || fail "Ctrl+C: exit code $(cat "$work/exit")"
check_restored "Ctrl+C"

# Ended by a signal from outside: the terminal restored all the same. (Under the
# sanitizers a fault signal gives their report and exit code.)
for sig in TERM HUP SEGV; do
  start
  wait_for title_shown || fail "no title row for SIG$sig"
  kill -s $sig "$(cat "$work/pid")"
  wait_for ended || fail "SIG$sig does not end the program"
  [ "$(cat "$work/exit")" != 0 ] || fail "SIG$sig: exit code 0"
  check_restored "SIG$sig"
done

# "tp" without ORVANEL_TESTDIR: the run-time error report.
start tp
wait_for ended || fail "tp: the program does not end"
[ "$(cat "$work/exit")" = 3 ] || fail "tp: exit code $(cat "$work/exit")"
grep -qE '^Runtime error 3 at src/[^:]+:[0-9]+$' "$work/stderr" || fail "tp: stderr: $(cat "$work/stderr")"
check_restored "tp"
echo "ok"
