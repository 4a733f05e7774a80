# `make run` sets up a fresh machine, builds and opens the demo; `make test` builds and runs every test.
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all deps test-deps build run test asan bench clean

all: build

deps:
	@scripts/install-deps run

test-deps:
	@scripts/install-deps test

$(BUILD)/build.ninja:
	cmake --preset $(PRESET) $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	@scripts/run-demo $(BUILD)

test: test-deps $(BUILD)/build.ninja
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

asan:
	$(MAKE) test PRESET=asan

bench: build
	$(BUILD)/topovu_bench

clean:
	rm -rf build
