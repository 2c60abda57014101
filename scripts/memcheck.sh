#!/usr/bin/env bash
# A short headless session (title, start, a few seconds of the run with the
# yellow arrows' side starts among them) under valgrind's memcheck; any error,
# uninitialised reads inside the physics included, fails it.
set -euo pipefail
bin=${1:?usage: memcheck.sh path/to/quiver}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "memcheck: valgrind is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quiver_memcheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '0.5 tap StartB\n1.5 press right\n3.0 release right\n3.2 press jump\n3.3 release jump\n' > "$work/play.txt"
valgrind --quiet --error-exitcode=3 --track-origins=yes --leak-check=full --errors-for-leak-kinds=definite \
  "$bin" --headless --seconds 8 --seed 5 --input "$work/play.txt" --data-dir "$work/data" > "$work/out.json"
grep -q '"scene":"SampleScene"' "$work/out.json" || { echo "memcheck: the session did not reach the run" >&2; cat "$work/out.json" >&2; exit 1; }
echo "memcheck: clean"
