#!/usr/bin/env bash
# Runs every fuzz target of a build once over its checked-in corpus and the
# crashes found before (tests/fuzz/corpus/T, tests/fuzz/crashes/T): a quick
# regression check, so a crash found once stays fixed. Usage: fuzz-corpus.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz-corpus.sh BUILD}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for dir in tests/fuzz/corpus/*/; do
  t=$(basename "$dir")
  bin="$build/tests/fuzz/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz-corpus: $bin is missing" >&2
    status=1
    continue
  fi
  # -runs=0 makes a libFuzzer build run the inputs and stop; the plain driver ignores flags.
  args=("$dir")
  [ -d "tests/fuzz/crashes/$t" ] && args+=("tests/fuzz/crashes/$t")
  if out=$("$bin" -runs=0 "${args[@]}" 2>&1); then
    echo "fuzz-corpus: $t clean"
  else
    echo "$out" | tail -40
    echo "fuzz-corpus: $t FAILED" >&2
    status=1
  fi
done
exit $status
