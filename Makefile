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

bench: build
	$(BUILD)/bench/emberfall_bench

lint: configure
	@tools/install-deps.sh --extra clang-tidy
	run-clang-tidy -quiet -p $(BUILD) 'src/' || clang-tidy -p $(BUILD) $$(git ls-files 'src/*.cpp')

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
