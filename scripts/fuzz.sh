#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer under AddressSanitizer and
# UBSan: scripts/fuzz.sh [SECONDS] [TARGET ...]  (default 180 s each, all targets,
# run side by side). The checked-in corpus seeds a working corpus under the
# build folder; new crashes land in build-fuzz/crashes/TARGET/. Copy one into
# tests/fuzz/crashes/TARGET/ once fixed, so `make test` replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
all=()
for d in tests/fuzz/corpus/*/; do all+=("$(basename "$d")"); done
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIVER_SANITIZE=ON -DQUIVER_FUZZ=ON -DQUIVER_WITH_SDL=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_targets

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  work="$build/corpus/$t" crashes="$build/crashes/$t"
  mkdir -p "$work" "$crashes"
  dict=()
  [ -f "tests/fuzz/dict/$t.dict" ] && dict=(-dict="tests/fuzz/dict/$t.dict")
  # -timeout (FUZZ_TIMEOUT seconds, default 10) catches a hang, -rss_limit_mb a runaway
  # allocation; both count as crashes. On a busy machine give hangs a longer timeout.
  "$bin" "$work" "tests/fuzz/corpus/$t" "${dict[@]}" -max_total_time="$seconds" -timeout=${FUZZ_TIMEOUT:-10} \
    -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=clean; else result="FOUND A CRASH (see $build/crashes/$t)"; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t: $runs executions, $result"
done
exit $status
