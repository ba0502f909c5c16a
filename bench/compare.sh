#!/usr/bin/env bash
# Whole-process timings on this machine, run by hand:
#   bench/compare.sh [BUILD] [PAIRS]
# 1. "orvanel /Q" (start, read the day's texts, print them, end) against "fortune -s",
#    as PAIRS alternating pairs (default 200; which of the two runs first alternates
#    too), each process timed from its start to its end; prints the medians and the ratio.
# 2. The peak resident memory of an interactive run of 1,000 scripted keys through
#    orvanel-script (/usr/bin/time -v, "Maximum resident set size").
# The home holds the database the build compiled, BUILD/share/orvanel/ORVANEL.DAT, unless
# it is the team's sample; then the test database (7,300 lines) of BUILD/tests/fixture-home.
# ORVANEL_BENCH_DAT names another.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/BUILD}" && pwd)
pairs=${2:-200}

fortune=$(command -v fortune || true)
[ -n "$fortune" ] || [ ! -x /usr/games/fortune ] || fortune=/usr/games/fortune
if [ -z "$fortune" ]; then
    echo "compare.sh: fortune is missing: apt-get install fortune-mod fortunes-min" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "compare.sh: /usr/bin/time is missing: apt-get install time" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built database is the sample when it has the bytes of a fresh sample build.
dat=${ORVANEL_BENCH_DAT:-}
if [ -z "$dat" ]; then
    built=$build/share/orvanel/ORVANEL.DAT
    dat=$build/tests/fixture-home/ORVANEL.DAT
    if [ -f "$built" ]; then
        mkdir "$work/sample"
        "$build/bin/orvanel-dat" build --sample "$here/tools/content-builder/sample" --out "$work/sample" >/dev/null 2>&1 || true
        cmp -s "$built" "$work/sample/ORVANEL.DAT" || dat=$built
    fi
fi
[ -f "$dat" ] || { echo "compare.sh: no database at $dat (build first)" >&2; exit 1; }
mkdir "$work/home"
cp "$dat" "$work/home/ORVANEL.DAT"
export ORVANEL_HOME=$work/home ORVANEL_PRINTER=$work/home/PRINTER.TXT
unset NO_COLOR ORVANEL_TESTDIR
orvanel=$build/bin/orvanel
script=$build/bin/orvanel-script

# A first run of each seeds the home and warms the caches; both must work.
"$orvanel" /Q >/dev/null || { echo "compare.sh: orvanel /Q failed" >&2; exit 1; }
"$fortune" -s >/dev/null || { echo "compare.sh: fortune -s failed" >&2; exit 1; }

# Microseconds from bash's clock around one process.
elapsed() {
    local t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    local t1=$EPOCHREALTIME
    echo $(( (${t1/./} - ${t0/./}) ))
}

: >"$work/orvanel.us"
: >"$work/fortune.us"
for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
        elapsed "$orvanel" /Q >>"$work/orvanel.us"
        elapsed "$fortune" -s >>"$work/fortune.us"
    else
        elapsed "$fortune" -s >>"$work/fortune.us"
        elapsed "$orvanel" /Q >>"$work/orvanel.us"
    fi
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mo=$(median "$work/orvanel.us")
mf=$(median "$work/fortune.us")
echo "database:       $dat ($(wc -c <"$dat") bytes)"
echo "pairs:          $pairs"
echo "orvanel /Q:     median $mo us"
echo "fortune -s:     median $mf us"
awk -v o="$mo" -v f="$mf" 'BEGIN { printf "ratio:          %.2f (orvanel / fortune; at most 1.00 is the target)\n", o / f }'

# 1,000 keys of the main menu, the group views and the help screen, then the end.
keys=$(for ((i = 0; i < 100; i++)); do printf 'Enter PgDn PgUp Left Right Up Down F1 PgDn Esc '; done)
/usr/bin/time -v "$script" --keys "$keys" >/dev/null 2>"$work/time.txt"
rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
echo "peak resident:  $rss kB for 1,000 keys through orvanel-script (under 4096 kB is the target)"
