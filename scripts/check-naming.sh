#!/usr/bin/env bash
# Runs the clang-tidy naming checks of .clang-tidy over engine/ (game/ keeps the
# design's own spellings). Needs the build folder's compile_commands.json.
# Usage: scripts/check-naming.sh [BUILD_DIR] (default: build); JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-naming: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi
# Files in engine/ must be snake_case.
bad_files=$(git ls-files 'engine/*.cpp' 'engine/*.h' | grep -vE '^engine/([a-z0-9_]+/)*[a-z0-9_]+\.(cpp|h)$' || true)
if [ -n "$bad_files" ]; then
  echo "check-naming: file names must be snake_case:" >&2
  echo "$bad_files" >&2
  exit 1
fi
# One clang-tidy per source; headers are checked through the sources that include them.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The browser build's own files (*_web.cpp) compile only against emscripten's headers.
if ! git ls-files 'engine/*.cpp' | grep -v '_web\.cpp$' | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -E 'error:|warning:' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-naming: names above break the engine conventions (.clang-tidy)" >&2
  exit 1
fi
echo "check-naming: ok"
