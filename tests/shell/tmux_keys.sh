#!/usr/bin/env bash
# Raw byte forms that reach orvanel through tmux unchanged: the Linux console's F1
# (Esc [ [ A) and rxvt's (Esc [ 1 1 ~), Esc followed in the same read by a letter (Esc,
# then the letter, which no sequence swallows); a sequence cut short (Esc [ 1), which
# ends after the Esc delay and never swallows the typing after it; and a resize below
# 80 x 24 (the notice) and back (a full repaint, the screen as before).
. "$(dirname "$0")/tmux_lib.bash"

tl_steps raw '' 'F1' 'Esc' 'F1' 'Esc' 'F3' '"xyz" Esc "juliett" Enter' 'Esc' 'F10'
tl_start raw xterm-256color
# With no Esc delay the cut sequence ends as soon as it is read, so the test needs no
# clock: it waits only until the program has read it.
tl_start cut xterm-256color ESCDELAY=0
step() { tl_expect raw "$tl_work/raw/step.$1" "$2"; }
hex() { tl_tmux send-keys -t raw -H "$@"; }
row() { tl_tmux capture-pane -p -t raw | sed -n "$1p" | sed 's/ *$//'; }
row_is() { [ "$(row "$1")" = "$2" ]; }

step 0 "the main menu"
hex 1b 5b 5b 41
step 1 "the Linux console's F1"
tl_tmux send-keys -t raw Escape
step 2 "Esc from the help"
hex 1b 5b 31 31 7e
step 3 "rxvt's F1"
tl_tmux send-keys -t raw Escape
step 4 "Esc from the help again"
tl_tmux send-keys -t raw F3
step 5 "F3"
# In a line input Esc clears the line: "xyz" goes, the "j" that came with the Esc stays.
tl_tmux send-keys -t raw -l xyz
tl_wait_for row_is 3 "   Enter text to find: xyz" || fail "typed text not shown: $(row 3)"
hex 1b 6a
tl_wait_for row_is 3 "   Enter text to find: j" || fail "Esc and j in one read: $(row 3)"
tl_tmux send-keys -t raw -l uliett
tl_wait_for row_is 3 "   Enter text to find: juliett" || fail "typed text not shown: $(row 3)"
tl_tmux send-keys -t raw Enter
step 6 "the search"
tl_tmux send-keys -t raw Escape
step 7 "Esc from the search"

# The cut sequence at the search prompt: the "l" typed after it is typed text.
tl_expect cut "$tl_work/raw/step.0" "the main menu (no Esc delay)"
tl_tmux send-keys -t cut F3
tl_expect cut "$tl_work/raw/step.5" "F3 (no Esc delay)"
# Bytes the pane's terminal holds for the program, not yet read.
unread() {
  tl_py -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0])' "$(tl_tmux display -p -t cut '#{pane_tty}')"
}
all_read() { [ "$(unread)" = 0 ]; }
cut_row() { [ "$(tl_tmux capture-pane -p -t cut | sed -n 3p | sed 's/ *$//')" = "$1" ]; }
for cut in "1b 5b 31" "1b 5b 31 3b 35" "1b 5b 5b"; do
  tl_tmux send-keys -t cut -H $cut
  tl_wait_for all_read || fail "the program does not read the cut sequence $cut"
  tl_tmux send-keys -t cut -l laughing
  tl_wait_for cut_row "   Enter text to find: laughing" ||
    fail "after the cut sequence $cut: $(tl_tmux capture-pane -p -t cut | sed -n 3p)"
  tl_tmux send-keys -t cut Escape
  tl_wait_for cut_row "   Enter text to find:" || fail "Esc does not clear the line"
done
tl_tmux send-keys -t cut Enter

# Too small: the notice alone, wrapped to the width, saying how to go on; back to
# 80 x 25: all of it repainted.
tl_screen raw >"$tl_work/before"
small() {
  [ "$(tl_tmux capture-pane -p -t raw | sed 's/ *$//' | grep -c .)" = 2 ] &&
    row_is 1 "Orvanel needs a terminal of 80 x 24 or more; this one is 70 x 20. Make" &&
    row_is 2 "the window at least 80 x 24, or press Esc to leave."
}
tl_tmux resize-window -t raw -x 70 -y 20
tl_wait_for small || fail "no notice on a terminal of 70 x 20:
$(tl_tmux capture-pane -p -t raw)"
tl_tmux resize-window -t raw -x 80 -y 25
tl_expect raw "$tl_work/before" "resized back to 80 x 25"

tl_tmux send-keys -t raw F10
tl_final "$tl_work/raw/step.8" >"$tl_work/raw/final"
tl_expect raw "$tl_work/raw/final" "F10"
tl_wait_end raw "F10"
tl_check_restored raw "the end"
echo ok
