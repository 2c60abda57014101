# Quiver: `make play` and `make test` work on a fresh Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps build build-asan test test-asan test-memcheck play bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUIVER_SANITIZE=ON

# The engine's mechanisms run under address and undefined-behaviour sanitizers too.
build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target engine_tests game_tests

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(ASAN_BUILD)/tests/engine_tests --gtest_brief=1
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(ASAN_BUILD)/tests/game_tests --gtest_brief=1

# A short headless session under valgrind: uninitialised reads fail the build.
test-memcheck: build
	bash scripts/memcheck.sh $(BUILD)/app/quiver

test: build test-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	bash scripts/memcheck.sh $(BUILD)/app/quiver

play: build
	$(BUILD)/app/quiver

bench: build
	$(BUILD)/bench/quiver_step_ratio
	$(BUILD)/bench/quiver_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
