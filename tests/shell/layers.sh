#!/usr/bin/env bash
# The floors of src/ include only downwards: every #include "folder/file" of a source
# names its own floor or one below it, after the table of floors in docs/ARCHITECTURE.md
# (its rows "| N | `src/folder/` | ..."). A folder of src/ missing from the table, or an
# include of no known folder, fails too. The build directory given is not needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/docs/ARCHITECTURE.md"

declare -A floor
while IFS=' ' read -r number folder; do
    floor[$folder]=$number
done < <(sed -nE 's/^\| *([0-9]+) *\| *`src\/([a-z_]+)\/`.*/\1 \2/p' "$table")
if [ ${#floor[@]} -eq 0 ]; then
    echo "no table of floors in $table"
    exit 1
fi

status=0
for dir in "$root"/src/*/; do
    name=$(basename "$dir")
    if [ -z "${floor[$name]:-}" ]; then
        echo "src/$name/ is not in the table of floors in docs/ARCHITECTURE.md"
        status=1
    fi
done

while IFS=: read -r file line text; do
    from=${file#"$root"/src/}
    from=${from%%/*}
    [ -n "${floor[$from]:-}" ] || continue  # reported above
    target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' <<<"$text")
    to=${target%%/*}
    if [ "$to" = "$target" ] || [ -z "${floor[$to]:-}" ]; then
        echo "${file#"$root"/}:$line: includes \"$target\", which is in no floor"
        status=1
    elif [ "${floor[$to]}" -gt "${floor[$from]}" ]; then
        echo "${file#"$root"/}:$line: $from (floor ${floor[$from]}) includes \"$target\" of $to (floor ${floor[$to]})"
        status=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/src" --include='*.cpp' --include='*.h')

exit $status
