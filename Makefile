# The two commands that matter: `make play` and `make test`. Each sets itself up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build game play test bench lint lint-changed format format-check soak sanitize fuzz \
        screenshots install package package-check clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game: tests and benchmarks are left to `make test` and `make bench`.
game: configure
	@cmake --build $(BUILD) --target emberfall -j $(JOBS)

play: game
	$(BUILD)/emberfall $(ARGS)

# Window tests need a display: with none set, the suite runs under a virtual one of its own.
# With no display set, the suite runs under a virtual one of its own; the window tests then run
# again on an OpenGL ES 3.0 context (tools/run-tests.sh).
test: build
	@tools/with-display.sh tools/run-tests.sh $(BUILD) $(JOBS)

# The memory figures run the windowed player: without a display, a virtual one is started.
# BENCH_PREFIX pins the run if wanted, e.g. BENCH_PREFIX="taskset -c 3".
BENCH_PREFIX ?=
# The memory figures run the windowed player: with no display set, on a virtual one of its own.
bench: build
	@tools/with-display.sh $(BENCH_PREFIX) $(BUILD)/bench/emberfall_bench $(BENCH_ARGS)

# clang-tidy over every source of src/ (lint), or only those changed since LINT_BASE (lint-changed).
LINT_BASE ?= $(shell git describe --tags --abbrev=0 2>/dev/null || git rev-list --max-parents=0 HEAD | tail -n 1)
lint: configure
	@tools/install-deps.sh --extra clang-tidy
	@tools/lint.sh $(BUILD) $(JOBS) $$(git ls-files 'src/*.cpp')

lint-changed: configure
	@tools/install-deps.sh --extra clang-tidy
	@tools/lint.sh $(BUILD) $(JOBS) $$(git diff --name-only --diff-filter=d $(LINT_BASE) -- 'src/*.cpp')

FORMAT_FILES = $$(git ls-files '*.cpp' '*.hpp' '*.h' '*.c')
format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@bad=$$(for f in $(FORMAT_FILES); do clang-format "$$f" | cmp -s - "$$f" || echo "$$f"; done); \
	  if [ -n "$$bad" ]; then echo "not formatted (run make format):"; echo "$$bad"; exit 1; fi; \
	  echo "format-check: every source matches .clang-format"

# Installs under PREFIX (default /usr/local), stripped; DESTDIR stages it elsewhere.
PREFIX ?= /usr/local
install: configure
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) --target emberfall emberfall_docs -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --strip

# A Debian package of the game (CPack), then the checks a distribution runs on it.
package: configure
	@tools/install-deps.sh --extra dpkg-dev file strace
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(BUILD) --target emberfall emberfall_docs -j $(JOBS)
	cd $(BUILD) && cpack -G DEB
	@tools/package-check.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# --- Proof under load: sanitizers, fuzzing, soak (see README "Proof under load") ---
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DEMBERFALL_SANITIZE=ON -DEMBERFALL_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)
	@d=$$(mktemp -d) && $(SAN_ENV) $(ASAN_BUILD)/emberfall --headless --autoplay --seconds 180 --data-dir $$d \
	  --offline >$(ASAN_BUILD)/autoplay.log 2>&1; rc=$$?; rm -rf $$d; tail -n 20 $(ASAN_BUILD)/autoplay.log; \
	  if [ $$rc -ne 0 ]; then echo "sanitized autoplay failed ($$rc)"; exit 1; fi; echo "sanitized autoplay clean"

fuzz: deps
	@tools/install-deps.sh --extra clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DEMBERFALL_FUZZ=ON \
	  -DEMBERFALL_SANITIZE=ON -DEMBERFALL_TESTS=OFF -DEMBERFALL_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	tests/fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

SOAK_SECONDS ?= 3600
SOAK_SEED ?= 1
# A small quarantine, so the sanitizer's own memory settles within the warm-up.
SOAK_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

soak: deps
	@cmake -S . -B $(ASAN_BUILD) -DEMBERFALL_SANITIZE=ON -DEMBERFALL_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) --target emberfall -j $(JOBS)
	@d=$$(mktemp -d) && $(SOAK_ENV) $(ASAN_BUILD)/emberfall --soak $(SOAK_SECONDS) --seed $(SOAK_SEED) --offline \
	  --data-dir $$d >$(ASAN_BUILD)/soak.log 2>&1; rc=$$?; rm -rf $$d; grep '^soak:' $(ASAN_BUILD)/soak.log; \
	  if [ $$rc -ne 0 ]; then tail -n 40 $(ASAN_BUILD)/soak.log; echo "soak failed ($$rc), see $(ASAN_BUILD)/soak.log"; exit 1; fi

# PNGs of every screen worth seeing, played under Xvfb with scripts (see tools/screenshots.sh);
# SIZE=800x600 (or any WxH) takes them at that window size.
screenshots: game
	tools/screenshots.sh $(BUILD)/emberfall screenshots $(SIZE)
