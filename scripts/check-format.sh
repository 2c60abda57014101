#!/usr/bin/env bash
# Checks that every C++ line changed since the recorded base commit
# (scripts/format-base) follows .clang-format; lines nobody touched since are
# left as they are. `--fix` formats those lines in place.
# The base moves forward when the whole tree is formatted, or to take in what
# landed before the check existed.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=()
[ "${1:-}" = "--fix" ] && fix=(-i)

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout, nothing to compare; skipped"
  exit 0
fi
base=$(tr -d '[:space:]' < scripts/format-base)
if ! git cat-file -e "${base}^{commit}" 2>/dev/null; then
  # A shallow clone may lack the base: check what the last commit changed, if it can.
  if ! parent=$(git rev-parse -q --verify "HEAD~1^{commit}"); then
    echo "check-format: neither base ${base:0:12} nor HEAD's parent is in this clone (shallow); skipped"
    exit 0
  fi
  base=$parent
  echo "check-format: the base is not in this clone; checking the last commit only"
fi

# clang-format-diff prints what it would change (newer versions also exit 1 then).
out=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1 "${fix[@]}") || true
if [ ${#fix[@]} -eq 0 ] && [ -n "$out" ]; then
  echo "$out"
  echo "check-format: the lines above are not formatted; run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ok"
