# The two commands that matter: `make play` and `make test`. Each sets itself up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build play test bench lint soak sanitize fuzz screenshots install clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/emberfall $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The memory figures run the windowed player: without a display, a virtual one is started.
# BENCH_PREFIX pins the run if wanted, e.g. BENCH_PREFIX="taskset -c 3".
BENCH_PREFIX ?=
bench: build
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x720x24" $(BENCH_PREFIX) $(BUILD)/bench/emberfall_bench $(BENCH_ARGS); \
	else $(BENCH_PREFIX) $(BUILD)/bench/emberfall_bench $(BENCH_ARGS); fi

lint: configure
	@tools/install-deps.sh --extra clang-tidy
	run-clang-tidy -quiet -p $(BUILD) 'src/' || clang-tidy -p $(BUILD) $$(git ls-files 'src/*.cpp')

install: build
	cmake --install $(BUILD)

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

# PNGs of every screen worth seeing, played under Xvfb with scripts (see tools/screenshots.sh).
screenshots: build
	tools/screenshots.sh $(BUILD)/emberfall screenshots
