# Quiver: `make play` and `make test` work on a fresh Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
# The WebAssembly libraries, built once per machine from Debian's source packages.
WEB_PREFIX ?= $(HOME)/.cache/quiver-web
# Debian's emscripten runs node tools that need Debian's node modules.
WEB_ENV    := NODE_PATH=/usr/share/nodejs
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# `make test` runs its phases two at a time: one that leaves cores idle (a configure
# script's checks one by one, a single test process, valgrind) beside one that fills them.
TEST_LANES ?= 2

.PHONY: all deps build build-asan test test-asan test-asan-engine test-asan-game test-asan-server test-asan-fuzz \
  test-ctest test-memcheck lint play bench bench-server fuzz clean web web-libs play-web test-web

all: build

deps:
	@bash scripts/install-deps.sh

# Full debug info by default; CI asks for line tables only (DEBUG_INFO=-g1), which
# is all the sanitizer and valgrind stacks read, at a quarter less compile time.
DEBUG_INFO ?= -g

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG"

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUIVER_SANITIZE=ON -DQUIVER_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS_DEBUG=$(DEBUG_INFO)" "-DCMAKE_C_FLAGS_DEBUG=$(DEBUG_INFO)"

# The engine's mechanisms and the server (which reads outside input) run under
# address and undefined-behaviour sanitizers too.
# The fuzz targets are built there too, to replay their corpus under the sanitizers.
build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake -S . -B $(ASAN_BUILD) -DQUIVER_FUZZ=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target engine_tests game_tests server_tests quiver-server fuzz_targets

# Each suite is a target of its own, so that make -j runs them side by side.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
test-asan: test-asan-engine test-asan-game test-asan-server test-asan-fuzz
test-asan-engine: build-asan
	$(ASAN_ENV) $(ASAN_BUILD)/tests/engine_tests --gtest_brief=1
test-asan-game: build-asan
	$(ASAN_ENV) $(ASAN_BUILD)/tests/game_tests --gtest_brief=1
test-asan-server: build-asan
	$(ASAN_ENV) bash scripts/with-postgres.sh $(ASAN_BUILD)/tests/server_tests --gtest_brief=1
test-asan-fuzz: build-asan
	bash scripts/fuzz-corpus.sh $(ASAN_BUILD)

# A short headless session under valgrind: uninitialised reads fail the build.
test-memcheck: build
	bash scripts/memcheck.sh $(BUILD)/app/quiver

# Style: changed lines follow .clang-format; engine names follow .clang-tidy.
lint: deps $(BUILD)/build.ninja
	bash scripts/check-format.sh
	JOBS=$(JOBS) bash scripts/check-naming.sh $(BUILD)

# Everything, in two stages of TEST_LANES phases at a time (each phase's output is
# printed whole when it ends): first the trees, the web libraries and the style
# checks, then the suites, so that no timed test shares the cores with a compiler.
# The longest phases are named first. WEB_AFTER=build keeps the page's build, which
# reads the desktop tree's assets, from running ninja in that tree beside `build`.
TEST_MAKE := $(MAKE) --no-print-directory -j $(TEST_LANES) --output-sync=target WEB_AFTER=build
test: deps
	$(TEST_MAKE) build web-libs build-asan web lint
	$(TEST_MAKE) test-ctest test-asan-game test-asan-server test-web test-asan-engine test-asan-fuzz test-memcheck

# The server suites also run on PostgreSQL: a throwaway cluster lives for the run.
test-ctest: build
	bash scripts/with-postgres.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The browser build: build-web/page is the page (index.html and the game's files).
# Its pictures and sounds come from the desktop build's assets.
web-libs: deps
	QUIVER_WEB_PREFIX=$(WEB_PREFIX) JOBS=$(JOBS) bash scripts/build-web-libs.sh

# Its configure finds the web libraries, so they come first.
$(WEB_BUILD)/build.ninja: | web-libs
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DQUIVER_WEB_PREFIX=$(WEB_PREFIX) \
	  -DQUIVER_WEB_ASSETS_FROM=$(CURDIR)/$(BUILD)/assets >/dev/null

web: web-libs $(BUILD)/build.ninja $(WEB_BUILD)/build.ninja | $(WEB_AFTER)
	cmake --build $(BUILD) -j $(JOBS) --target quiver_assets
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on loopback with a backend beside it and prints the address
# (HOST=0.0.0.0 lets a phone on the same network in).
play-web: web
	cmake --build $(BUILD) -j $(JOBS) --target quiver-server
	bash scripts/play-web.sh $(WEB_BUILD) $(BUILD)

# The engine and game suites under node, then the page in headless Chromium.
test-web: web build
	bash scripts/test-web.sh $(WEB_BUILD) $(BUILD)

# The local backend (accounts) runs beside the game and stops with it. Only
# the game (with its assets) and the server are built: no tests, no benches.
play: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target quiver quiver-server
	bash scripts/play.sh $(BUILD)

# Every bench to the end under one X server (the drawing benches need a display):
# the step ratios with their spread, then each Google benchmark five times over
# with its median, deviation and spread.
XVFB_BENCH := xvfb-run -a -s "-screen 0 1280x720x24"
BENCH_REPS := --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench: build
	$(BUILD)/bench/quiver_step_ratio
	$(XVFB_BENCH) $(BUILD)/bench/quiver_bench $(BENCH_REPS)
	$(XVFB_BENCH) $(BUILD)/bench/quiver_window_bench $(BENCH_REPS)

# Backend load over loopback (wrk): log-in, board read, board write on SQLite and PostgreSQL.
bench-server: build
	bash bench/server/run.sh $(BUILD)
	bash bench/server/side_by_side.sh $(BUILD)

# libFuzzer with clang, AddressSanitizer and UBSan: every target FUZZ_SECONDS (default 180) side by side.
FUZZ_SECONDS ?= 180
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
