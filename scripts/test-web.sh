#!/usr/bin/env bash
# The browser build's tests: the engine and game suites under node, then the page
# in Debian's headless Chromium against the desktop build's quiver-server.
# usage: test-web.sh WEB_BUILD NATIVE_BUILD
set -euo pipefail
web=${1:-build-web}
native=${2:-build}
here="$(cd "$(dirname "$0")/.." && pwd)"
# Node 20's own fetch cannot load the suites' WebAssembly from a file path.
for suite in engine_tests game_tests; do
  echo "test-web: $suite under node"
  (cd "$web/tests" && node --no-experimental-fetch "$suite.js" --gtest_brief=1)
done
# The browser driver comes from npm (its browser download is never used).
(cd "$here/tests/web" && npm ci --no-audit --no-fund --silent)
echo "test-web: the page in headless Chromium"
out="$web/browser-test"
rm -rf "$out"
node "$here/tests/web/browser_test.js" --page "$web/page" --server "$native/server/quiver-server" \
  --serve "$here/scripts/serve-web.py" --out "$out"
