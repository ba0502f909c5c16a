#!/usr/bin/env bash
# The quick login mode while another process holds ORVANEL.DAT: one message on a cleared
# screen, exit code 0, the product lines never written.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
command -v flock >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cp -a "$build/tests/fixture-home/." "$here/fixtures/home/." "$work/home/"
export ORVANEL_HOME="$work/home" ORVANEL_PRINTER="$work/home/PRINTER.TXT" TZ=UTC
unset NO_COLOR ORVANEL_TESTDIR
fail() { echo "$*"; cat "$work/out" "$work/err"; exit 1; }

set +e
flock -n "$work/home/ORVANEL.DAT" "$build/bin/orvanel-script" --date 1994-03-01 /Q >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" = 0 ] || fail "exit code $code, expected 0"
[ "$(sed -n 1p "$work/out")" = "Error - ORVANEL.DAT is in use by another program$(printf '%32s' '')" ] ||
  fail "row 1 is '$(sed -n 1p "$work/out")'"
[ "$(sed -n '2,25p' "$work/out" | tr -d ' \n')" = "" ] || fail "the rest of the screen is not empty"
