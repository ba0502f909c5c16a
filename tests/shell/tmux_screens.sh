#!/usr/bin/env bash
# orvanel on a real terminal, for each TERM the program meets (xterm-256color, screen,
# tmux-256color, and the Linux console, which has eight colours and bold): the main menu,
# a group, the next day, the help, back, a search, the file picker and the exit screen
# left standing, each screen in text, colours and cursor as orvanel-script draws it.
. "$(dirname "$0")/tmux_lib.bash"

steps=('' 'Enter' 'PgDn' 'F1' 'Esc' 'F3' '"juliett" Enter' 'Esc' 'F2' 'Esc' 'F10')
terms=(xterm-256color screen tmux-256color linux)
# All start at once: the splash takes its three seconds only once.
for t in "${terms[@]}"; do
  tl_steps "$t" "${steps[@]}"
  tl_start "$t" "$t"
done
for t in "${terms[@]}"; do
  tl_drive "$t" ${#steps[@]}
  tl_wait_end "$t" "$t"
  [ "$(tl_exit_code "$t")" = 0 ] || fail "$t: exit code $(tl_exit_code "$t")"
  [ ! -s "$tl_work/$t/stderr" ] || fail "$t: stderr: $(cat "$tl_work/$t/stderr")"
  tl_check_restored "$t" "$t"
  # The end leaves the exit screen standing without the status row, the rest in the
  # terminal's own colours, the shell's cursor below it.
  tl_final "$tl_work/$t/step.$((${#steps[@]} - 1))" >"$tl_work/$t/final"
  tl_expect "$t" "$tl_work/$t/final" "after the end"
done
echo ok
