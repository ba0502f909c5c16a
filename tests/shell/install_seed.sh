#!/usr/bin/env bash
# An installed Orvanel seeds a new user's home from its shipped files on first start,
# never overwrites the user's own files, and brings back a shipped file that was deleted.
# Then the Debian package: it must hold the programs, the shipped data and the manual page.
# Usage: install_seed.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvanel bin/orvanel-script share/man/man1/orvanel.1 share/orvanel/MANUAL.DOC; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$build/bin/orvanel-dat" ] || [ -x "$prefix/bin/orvanel-dat" ] || fail "orvanel-dat not installed"
shipped=$prefix/share/orvanel

# Starts the installed program as a user with a fresh HOME would, keys to leave at once.
start() {
    env -u ORVANEL_HOME -u XDG_DATA_HOME -u ORVANEL_PRINTER -u ORVANEL_TESTDIR \
        HOME="$tmp/user" "$@" "$prefix/bin/orvanel-script" --date 2024-03-05 --keys Esc \
        >"$tmp/screen" 2>"$tmp/err" || fail "orvanel-script failed: $(cat "$tmp/err")"
}

home=$tmp/user/.local/share/orvanel
mkdir -p "$tmp/user"
start
[ -d "$home" ] || fail "no home made at ~/.local/share/orvanel"
for f in "$shipped"/*; do
    name=$(basename "$f")
    cmp -s "$f" "$home/$name" || fail "not seeded as shipped: $name"
done
if [ -e "$shipped/npad" ]; then
    [ -x "$home/npad" ] || fail "npad seeded without its execute bit"
fi

# The user's own Dates.Txt survives the next start; a deleted shipped file comes back.
printf '12/31 my own reminder\n' >"$home/Dates.Txt"
cp "$home/Dates.Txt" "$tmp/mine"
rm "$home/MANUAL.DOC"
start
cmp -s "$tmp/mine" "$home/Dates.Txt" || fail "the user's Dates.Txt was overwritten"
cmp -s "$shipped/MANUAL.DOC" "$home/MANUAL.DOC" || fail "a deleted shipped file was not seeded again"

# XDG_DATA_HOME moves the per-user home.
start XDG_DATA_HOME="$tmp/xdg"
cmp -s "$shipped/MANUAL.DOC" "$tmp/xdg/orvanel/MANUAL.DOC" || fail "XDG_DATA_HOME/orvanel not seeded"

# The manual page renders without warnings.
if command -v groff >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$prefix/share/man/man1/orvanel.1" 2>&1)
    [ -z "$warnings" ] || fail "man page: $warnings"
fi

# The manual is read in an editor: no line wider than 78 columns.
wide=$(expand "$shipped/MANUAL.DOC" | awk 'length > 78 { print NR }' | head -n 3)
[ -z "$wide" ] || fail "MANUAL.DOC lines wider than 78 columns: $wide"

if ! command -v dpkg-deb >/dev/null || ! command -v cpack >/dev/null; then
    echo "install and seeding checked; Debian package check skipped: dpkg-deb or cpack missing"
    exit 0
fi
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(tail -n 5 "$tmp/cpack.log")"
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$tmp/list"
want=(./usr/bin/orvanel ./usr/bin/orvanel-script ./usr/share/man/man1/orvanel.1)
[ ! -e "$build/bin/orvanel-dat" ] || want+=(./usr/bin/orvanel-dat)
for f in "$shipped"/*; do want+=("./usr/share/orvanel/$(basename "$f")"); done
for f in "${want[@]}"; do
    grep -qxF "$f" "$tmp/list" || fail "not in the package: $f"
done
dpkg-deb -I "$deb" postinst >/dev/null || fail "the package has no postinst"
dpkg-deb -f "$deb" Recommends | grep -q 'wordnet-base' || fail "the package recommends no collections"
echo "install, seeding and the Debian package checked"
