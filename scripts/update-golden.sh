#!/usr/bin/env bash
# Rewrites tests/e2e/golden/headless.jsonl and tests/game/golden/trace.txt from the current build, for a change
# of game behaviour that is meant; review the diff before committing it.
#   scripts/update-golden.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target e2e_tests game_tests quiver
QUIVER_UPDATE_GOLDEN=1 "$build/tests/e2e_tests" --gtest_filter='GoldenRuns.*' --gtest_brief=1
QUIVER_UPDATE_GOLDEN=1 "$build/tests/game_tests" --gtest_filter='GoldenTrace.*' --gtest_brief=1
git --no-pager diff --stat -- tests/e2e/golden tests/game/golden || true
