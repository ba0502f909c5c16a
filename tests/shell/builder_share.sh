#!/usr/bin/env bash
# The build leaves a whole content database and motto file in share/orvanel: compiled
# from the text collections when they are installed, the team's sample otherwise.
set -euo pipefail
build=$1
share=$build/share/orvanel
dat=$share/ORVANEL.DAT
mottos=$share/Mottos.Dat
[ -f "$dat" ] || { echo "missing $dat"; exit 1; }
[ -f "$mottos" ] || { echo "missing $mottos"; exit 1; }

lines=$(tr -cd '\n' < "$dat" | wc -c)
crlf=$(grep -c $'\r$' "$dat" || true)
[ "$lines" -eq 7300 ] || { echo "ORVANEL.DAT has $lines lines, not 7300"; exit 1; }
[ "$crlf" -eq 7300 ] || { echo "ORVANEL.DAT has $crlf lines ended by CR LF, not 7300"; exit 1; }
if LC_ALL=C grep -q $'\x1a' "$dat"; then echo "ORVANEL.DAT holds character 26"; exit 1; fi
motto_lines=$(tr -cd '\n' < "$mottos" | wc -c)
[ "$motto_lines" -ge 2 ] || { echo "Mottos.Dat has $motto_lines lines"; exit 1; }

if [ -f /usr/share/wordnet/data.noun ] && [ -f /usr/share/games/fortunes/fortunes ] &&
   [ -f /usr/share/calendar/calendar.history ] && [ -f /usr/share/games/fortunes/bofh-excuses ] &&
   ! grep -q '^ORVANEL_SAMPLE_CONTENT:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  # Built from the collections: a motto for every day and WordNet's notice beside it.
  [ "$motto_lines" -eq 366 ] || { echo "Mottos.Dat has $motto_lines lines, not 366"; exit 1; }
  [ -s "$share/WORDNET.TXT" ] || { echo "WORDNET.TXT is missing beside the database"; exit 1; }
fi
exit 0
