# Shared by the tmux_*.sh tests, sourced with the build directory as $1: orvanel in a
# detached tmux pane of 80 x 25, driven with send-keys and read with capture-pane, and
# compared with the screens orvanel-script prints for the same keys on the same date.
#
# A run has a name (its tmux session) and a folder $tl_work/NAME: home/ (made from the
# test fixtures, as the golden cases have it), and what the pane's shell leaves there:
# pid, stderr, exit (the exit code, once the program has ended), stty (the terminal's
# modes after the end), stty-stopped (while stopped by Ctrl+Z; "touch go" continues it).
set -u
tl_skip() {
  echo "skipped: $*"
  exit 77
}
command -v tmux >/dev/null || tl_skip "tmux is not installed"
command -v python3 >/dev/null || tl_skip "python3 is not installed"
# The interpreter itself, without the site set-up: a wrapper in front of it can cost
# more than a poll's interval.
tl_python=$(python3 -c 'import sys; print(sys.executable)')
tl_py() { "$tl_python" -S "$@"; }
# The program reads the local date: libfaketime gives it a fixed one (with the monotonic
# clock left alone, so pauses and the Esc delay take their real time).
tl_faketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$tl_faketime" ] || tl_skip "faketime is not installed"
tl_build=$(cd "$1" && pwd)
tl_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tl_work=$(mktemp -d)
tl_sock=orvanel-$(basename "$0" .sh)-$$
tl_date=1994-01-05
trap 'tmux -L "$tl_sock" kill-server 2>/dev/null; rm -rf "$tl_work"' EXIT
export TZ=UTC LC_ALL=C.UTF-8
unset NO_COLOR ORVANEL_TESTDIR

tl_tmux() { tmux -L "$tl_sock" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a condition every 50 ms, for up to 10 seconds.
tl_wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The pane's shell. The program runs as a job of its own (so that Ctrl+Z stops it and
# Ctrl+C goes to it alone); a stopped job is continued with fg once the test says "go".
cat >"$tl_work/run.sh" <<'RUN'
#!/usr/bin/env bash
set -m
trap : INT
dir=$1
shift
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@" 2>"$dir/stderr"
status=$?
if [ $status = 148 ]; then
  stty -a >"$dir/stty-stopped.tmp"
  mv "$dir/stty-stopped.tmp" "$dir/stty-stopped"
  while [ ! -f "$dir/go" ]; do sleep 0.05; done
fi
# Not inside the "if": a job ended by Ctrl+C would cut the rest of the "if" short.
[ $status = 148 ] && fg >/dev/null  # stderr stays: through it the shell hands the terminal over
resumed=$?
[ $status = 148 ] && status=$resumed
echo $status >"$dir/exit.tmp"
stty -a >"$dir/stty"
mv "$dir/exit.tmp" "$dir/exit"
exec sleep 600
RUN
chmod +x "$tl_work/run.sh"

# The screens in one form for both sides: a line "cursor X,Y shown" or "cursor hidden",
# the 25 rows of text without trailing blanks, then 25 rows of colours, each cell as
# its foreground and background digit in the PC's numbering (as orvanel-script prints
# them). "golden OUT KEYS STEP..." splits what orvanel-script printed (in OUT) into
# KEYS.N (the keys of step N, one a line) and STEP.N (the screen when the program first
# waits after the keys of steps 0 to N); "pane" turns capture-pane -e -N output on stdin
# (with the cursor as tmux reports it in $1) into the same form.
cat >"$tl_work/screen.py" <<'PY'
import re, shlex, sys

def swap(c):  # ANSI orders red, green, blue from bit 0; the PC blue, green, red
    return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2)

def golden(out, keys_prefix, step_prefix, steps):
    lines = open(out, encoding="utf-8").read().split("\n")
    events = []
    for i, line in enumerate(lines):
        if line.startswith("--- "):
            events.append((line.split()[1], line, lines[i + 1:i + 51]))
    # Each key wait reads one key; a line input reads keys through its Enter.
    keys = list(expand_all(steps))
    pos = taken = bound = 0
    for n, step in enumerate(steps):
        with open("%s.%d" % (keys_prefix, n), "w") as f:
            for w in shlex.split(step, posix=False):
                f.write(w + "\n")
        bound += len(list(expand(step)))
        while True:
            if pos >= len(events):
                sys.exit("orvanel-script ended before step %d (%r)" % (n, step))
            kind = events[pos][0]
            if kind == "pause":
                pos += 1
                continue
            if taken >= bound or kind == "end":
                break
            if kind == "key":
                taken += 1
            elif kind == "line":
                while taken < len(keys) and keys[taken] != "Enter":
                    taken += 1
                taken += 1
            pos += 1
        kind, header, body = events[pos]
        m = re.search(r"cursor (\d+),(\d+) (shown|hidden)", header)
        cursor = "cursor %s,%s shown" % (m.group(1), m.group(2)) if m.group(3) == "shown" else "cursor hidden"
        text = [r.rstrip(" ") for r in body[:25]]
        colours = ["".join(r[k] + "%x" % (int(r[k + 1], 16) & 7) for k in range(0, len(r), 2)) for r in body[25:50]]
        with open("%s.%d" % (step_prefix, n), "w", encoding="utf-8") as f:
            f.write("\n".join([cursor] + text + colours) + "\n")

def expand(step):  # the keys of a step: key names, and each character of a quoted text
    for w in shlex.split(step, posix=False):
        if w.startswith('"'):
            for c in w[1:-1]:
                yield c
        else:
            yield w

def expand_all(steps):
    for s in steps:
        yield from expand(s)

def pane(cursor):
    x, y, flag = cursor.split()
    data = sys.stdin.read()
    rows = data.split("\n")[:25]
    fg = bg = None
    bold = False
    text, colours = [], []
    for row in rows:
        t, c = [], []
        for m in re.finditer(r"\x1b\[([0-9;:]*)m|(.)", row):
            if m.group(2) is not None:
                t.append(m.group(2))
                f = "?" if fg is None else "%x" % (fg + (8 if bold and fg < 8 else 0))
                c.append(f + ("?" if bg is None else "%x" % bg))
                continue
            ps = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))]
            i = 0
            while i < len(ps):
                p = ps[i]
                if p == 0:
                    fg = bg = None
                    bold = False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif 30 <= p <= 37:
                    fg = swap(p - 30)
                elif 90 <= p <= 97:
                    fg = 8 + swap(p - 90)
                elif 40 <= p <= 47:
                    bg = swap(p - 40)
                elif 100 <= p <= 107:
                    bg = 8 + swap(p - 100)
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48) and i + 2 < len(ps) and ps[i + 1] == 5:
                    v = ps[i + 2]
                    v = (swap(v & 7) | (v & 8)) if v < 16 else None
                    if p == 38:
                        fg = v
                    else:
                        bg = v
                    i += 2
                else:  # underline, reverse and the like: not what the program draws here
                    fg = bg = None
                i += 1
        text.append("".join(t).rstrip(" "))
        colours.append("".join(c).ljust(160, "?"))
    while len(text) < 25:
        text.append("")
        colours.append("?" * 160)
    head = "cursor %d,%d shown" % (int(x) + 1, int(y) + 1) if flag == "1" else "cursor hidden"
    print("\n".join([head] + text + colours))

if sys.argv[1] == "golden":
    golden(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
else:
    pane(sys.argv[2])
PY

# tl_home DIR: a home made from the test fixtures.
tl_home() {
  rm -rf "$1" && mkdir -p "$1"
  [ -d "$tl_build/tests/fixture-home" ] && cp -a "$tl_build/tests/fixture-home/." "$1/"
  [ -d "$tl_source/tests/fixtures/home" ] && cp -a "$tl_source/tests/fixtures/home/." "$1/"
  return 0
}

# tl_steps NAME STEP...: the expected screens of a run: STEP 0 is the first key wait
# (give "" for the main menu), each further one the keys sent for it in orvanel-script's
# notation. Gives $tl_work/NAME/keys.N and step.N. The golden home is made afresh.
tl_steps() {
  local name=$1
  shift
  local dir=$tl_work/$name
  mkdir -p "$dir"
  tl_home "$dir/golden-home"
  [ -n "${tl_golden_npad:-}" ] && printf '#!/bin/sh\nexit 0\n' >"$dir/golden-home/npad" && chmod +x "$dir/golden-home/npad"
  (cd "$dir/golden-home" && ORVANEL_HOME="$dir/golden-home" ORVANEL_PRINTER="$dir/golden-home/PRINTER.TXT" \
    "$tl_build/bin/orvanel-script" --date "$tl_date" --screens --colours --keys "$*" >"$dir/golden.out" 2>"$dir/golden.err") ||
    fail "$name: orvanel-script fails: $(cat "$dir/golden.err")"
  tl_py "$tl_work/screen.py" golden "$dir/golden.out" "$dir/keys" "$dir/step" "$@" || fail "$name: no golden screens"
}

# tl_start NAME TERM [VAR=VALUE...] [-- ARGUMENT...]: orvanel from the installed layout in
# a new pane of 80 x 25, in the home $tl_work/NAME/home (made if missing), on the fixed
# date. tmux gives a pane its own TERM: ours is set in the pane's command.
tl_start() {
  local name=$1 term=$2
  shift 2
  local dir=$tl_work/$name vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$dir"
  rm -f "$dir/exit" "$dir/stderr" "$dir/stty" "$dir/pid" "$dir/stty-stopped" "$dir/go"
  [ -d "$dir/home" ] || tl_home "$dir/home"
  tl_tmux -f /dev/null new-session -d -s "$name" -x 80 -y 25 \
    env TERM="$term" ORVANEL_HOME="$dir/home" ORVANEL_PRINTER="$dir/home/PRINTER.TXT" "${vars[@]}" \
    "${tl_wrapper[@]}" "$tl_work/run.sh" "$dir" env LD_PRELOAD="$tl_faketime" FAKETIME="@$tl_date 10:00:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$tl_build/bin/orvanel" "$@" ||
    fail "$name: tmux does not start"
}
# A program that the pane runs the pane's shell in (as GNU screen), when set.
tl_wrapper=()

# tl_screen NAME: the pane in the common form.
tl_screen() {
  local cursor
  cursor=$(tl_tmux display -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}') || return 1
  tl_tmux capture-pane -p -e -N -t "$1" | tl_py "$tl_work/screen.py" pane "$cursor"
}

# tl_shows NAME FILE: the pane is as FILE says (its diff kept in $tl_work/NAME/diff).
tl_shows() {
  tl_screen "$1" >"$tl_work/$1/pane" && diff -u "$2" "$tl_work/$1/pane" >"$tl_work/$1/diff"
}

# tl_expect NAME FILE WHAT: waits until the pane is as FILE says, else fails.
tl_expect() {
  tl_wait_for tl_shows "$1" "$2" || fail "$1: $3: the pane differs from the expected screen:
$(cat "$tl_work/$1/diff")"
}

# tl_send NAME N: sends the keys of step N (orvanel-script's names, and quoted texts).
tl_send() {
  local w
  while IFS= read -r w; do
    case $w in
    \"*) tl_tmux send-keys -t "$1" -l "${w:1:${#w}-2}" ;;
    Esc) tl_tmux send-keys -t "$1" Escape ;;
    PgUp) tl_tmux send-keys -t "$1" PPage ;;
    PgDn) tl_tmux send-keys -t "$1" NPage ;;
    Ins) tl_tmux send-keys -t "$1" IC ;;
    Del) tl_tmux send-keys -t "$1" DC ;;
    *) tl_tmux send-keys -t "$1" "$w" ;;
    esac
  done <"$tl_work/$1/keys.$2"
}

# tl_drive NAME COUNT: step 0, then for each further step its keys and its screen.
tl_drive() {
  local n
  tl_expect "$1" "$tl_work/$1/step.0" "step 0 (the first key wait)"
  for ((n = 1; n < $2; n++)); do
    tl_send "$1" $n
    tl_expect "$1" "$tl_work/$1/step.$n" "step $n ($(tr '\n' ' ' <"$tl_work/$1/keys.$n"))"
  done
}

tl_ended() { [ -f "$tl_work/$1/exit" ]; }
tl_exit_code() { cat "$tl_work/$1/exit"; }
tl_modes() { tr ' ;' '\n\n' <"$1" | grep -xE -- '-?(icanon|echo|isig)' | tr '\n' ' '; }
tl_cursor_flag() { tl_tmux display -p -t "$1" '#{cursor_flag}'; }

# tl_check_restored NAME WHAT: after the end, the terminal in its normal modes and the
# cursor visible.
tl_check_restored() {
  [ "$(tl_modes "$tl_work/$1/stty")" = "isig icanon echo " ] ||
    fail "$2: terminal modes after the end: $(tl_modes "$tl_work/$1/stty")"
  [ "$(tl_cursor_flag "$1")" = 1 ] || fail "$2: the cursor is hidden after the end"
}

# tl_wait_end NAME WHAT: waits for the program's end.
tl_wait_end() {
  tl_wait_for tl_ended "$1" || fail "$2: the program does not end"
}
