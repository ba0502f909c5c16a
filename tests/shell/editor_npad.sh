#!/usr/bin/env bash
# The shipped npad: which file it opens for each command line, the diary's date heading,
# and that every argument reaches the editor as one literal word.
set -euo pipefail
build=$(cd "$1" && pwd)
npad="$build/share/orvanel/npad"
[ -x "$npad" ] || { echo "no shipped npad at $npad"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The editor records each argument on a line of its own, between brackets.
cat >"$work/recorder" <<'REC'
#!/bin/sh
for a in "$@"; do printf '[%s]\n' "$a"; done >>"$RECORD"
echo "--" >>"$RECORD"
REC
chmod +x "$work/recorder"
export RECORD="$work/record" VISUAL= EDITOR="$work/recorder --wait"
fail=0
check() {  # check NAME EXPECTED: the record since the last check
    local got
    got=$(cat "$RECORD" 2>/dev/null || true)
    rm -f "$RECORD"
    if [ "$got" != "$2" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$got"
        fail=1
    fi
}

touch todo.txt Info.Pim
"$npad"
check "empty command line opens the to-do list" $'[--wait]\n[todo.txt]\n--'
"$npad" PIM
check "PIM opens the Life Planner's info file" $'[--wait]\n[Info.Pim]\n--'

printf 'first line' >Diary.Txt  # no line end at its end
"$npad" Diary.Txt 03-09-98
check "diary run opens the diary alone" $'[--wait]\n[Diary.Txt]\n--'
"$npad" Diary.Txt 03-09-98
"$npad" Diary.Txt 03-10-98
expected=$'first line\n03-09-98\n03-10-98'
if [ "$(cat Diary.Txt)" != "$expected" ]; then
    printf 'FAIL diary heading once a date\n%s\n' "$(cat Diary.Txt)"
    fail=1
fi
rm -f "$RECORD"

# A new diary gets its heading too.
"$npad" New.Txt 12-31-99
[ "$(cat New.Txt)" = "12-31-99" ] || { echo "FAIL heading in a new diary"; fail=1; }
rm -f "$RECORD"

# Shell characters stay text; a word beginning with "-" is not an option.
"$npad" ';' 'rm' '$(id)' '`x`' '-rf' 'a*'
check "words stay literal" $'[--wait]\n[;]\n[rm]\n[$(id)]\n[`x`]\n[./-rf]\n[a*]\n--'
[ -f todo.txt ] && [ -f Info.Pim ] || { echo "FAIL a file went missing"; fail=1; }

# VISUAL comes before EDITOR; a setting naming no program is passed over.
VISUAL="$work/recorder --visual" "$npad" x
check "VISUAL first" $'[--visual]\n[x]\n--'
VISUAL="/nonexistent/editor" "$npad" x
check "missing VISUAL falls back to EDITOR" $'[--wait]\n[x]\n--'
exit $fail
