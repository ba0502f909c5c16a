#!/usr/bin/env bash
# The bad-file matrix: every file the program reads or writes, in every bad state, run
# through orvanel-script; the table is tests/badfiles/table, the runner beside it.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
command -v python3 >/dev/null || { echo "python3 is missing: skipped"; exit 77; }
exec python3 "$here/badfiles/run" "$build"
