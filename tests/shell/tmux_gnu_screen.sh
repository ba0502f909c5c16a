#!/usr/bin/env bash
# orvanel inside GNU screen inside tmux (TERM=screen, as screen sets it): the screens of
# a walk through the menus, as orvanel-script draws them, after screen has translated
# them for the terminal outside it.
. "$(dirname "$0")/tmux_lib.bash"
command -v screen >/dev/null || tl_skip "GNU screen is not installed"

cat >"$tl_work/screenrc" <<'RC'
startup_message off
vbell off
defflow off
altscreen off
autodetach off
RC
steps=('' 'Enter' 'PgDn' 'F1' 'Esc' 'F3' '"juliett" Enter' 'Esc' 'F2' 'Esc' 'F10')
tl_steps nested "${steps[@]}"
# Screen keeps its sockets in SCREENDIR, which it wants private.
mkdir -m 700 "$tl_work/screendir"
tl_wrapper=(env SCREENDIR="$tl_work/screendir" screen -q -c "$tl_work/screenrc" -T screen)
tl_start nested tmux-256color
tl_drive nested ${#steps[@]}
[ "$(tl_tmux display -p -t nested "#{pane_current_command}")" = screen ] ||
  fail "the pane runs $(tl_tmux display -p -t nested "#{pane_current_command}"), not screen"
tl_wait_end nested "inside screen"
[ "$(tl_exit_code nested)" = 0 ] || fail "inside screen: exit code $(tl_exit_code nested)"
tl_check_restored nested "inside screen"
tl_final "$tl_work/nested/step.$((${#steps[@]} - 1))" >"$tl_work/nested/final"
tl_expect nested "$tl_work/nested/final" "inside screen, after the end"
echo ok
