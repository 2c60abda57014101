#!/usr/bin/env bash
# Checks that every C++ file in the tree follows .clang-format. `--fix` formats
# them in place. The tree was formatted once as a whole; that commit is listed in
# .git-blame-ignore-revs so that blame skips it.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --git-dir >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find engine common game headless app server tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi

# One clang-format per file batch, on every core.
jobs=${JOBS:-$(nproc)}
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 clang-format -i
  echo "check-format: formatted ${#files[@]} files"
  exit 0
fi
if out=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 clang-format --dry-run -Werror 2>&1); then
  echo "check-format: ok (${#files[@]} files)"
  exit 0
fi
echo "$out" | head -60
echo "check-format: the lines above are not formatted; run scripts/check-format.sh --fix" >&2
exit 1
