# Zelmora: the commands of the README. Every target installs missing packages first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

BUILD := build
ASAN_BUILD := build-asan
TSAN_BUILD := build-tsan
BENCH_BUILD := build-bench

# Sanitizer settings for the instrumented test run; Qt and the system libraries keep a few
# one-time allocations alive until exit, which tests/lsan.supp lists.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

.PHONY: deps build build-asan build-tsan test test-fast test-asan test-tsan bench run demo clean install

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZELMORA_SANITIZE=ON -DZELMORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the programs of the tests labelled `threads` are built under ThreadSanitizer; a new
# threaded test program belongs in this list.
TSAN_TARGETS := test_platform_core test_platform_core_alloc test_platform_mm test_platform_mm_alloc \
                engine_tests engine_alloc_tests ui_posts_tests ui_modal_posts_tests songcore_pool_tests \
                songcore_sync_tests

build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZELMORA_TSAN=ON -DZELMORA_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)

# Every test, in the normal build and again under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer.
test: test-fast test-asan test-tsan

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	$(SAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-tsan: build-tsan
	$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L threads

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; "$$b" || exit 1; done

run: build
	@if [ -x $(BUILD)/app/zelmora ]; then $(BUILD)/app/zelmora $(ARGS); \
	else echo "The program zelmora is not built yet: so far this tree holds the song library (libsongcore) and its tests. Run 'make test'."; fi

# Starts the program with the demo song of resources/ (made by scripts/make_demo_song.py).
demo: build
	$(BUILD)/app/zelmora resources/demo.mid

# Installs the program into CMAKE_INSTALL_PREFIX (default /usr/local), or into PREFIX when
# given (make install PREFIX=/usr); DESTDIR stages the tree under another root.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD)
