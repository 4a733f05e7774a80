# `make run` sets up a fresh machine, builds and opens the demo; `make test` builds and runs every test.
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all deps test-deps build run follow follow-nmea test asan soak bench install package clean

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

# The demo with a remote aircraft on a pseudo-terminal (tools/remote), followed on the map.
follow: build
	@scripts/run-follow $(BUILD)

# The same with a recorded NMEA 0183 flight (data/follow.nmea) through the remote's NMEA bridge.
follow-nmea: build
	@scripts/run-follow-nmea $(BUILD)

# Configured again each time: a build directory that `make run` set up before the test packages
# were installed must now find them (and says so loudly when it cannot).
test: test-deps
	cmake --preset $(PRESET) -DTOPOVU_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

asan:
	$(MAKE) test PRESET=asan

# The long run: the demo driven by 10 000 generated commands under the sanitizers, and the peak
# memory of 1 000 and of 10 000 commands (tools/soak). Not part of `make test`: it runs long.
soak:
	@scripts/install-deps soak
	cmake --preset asan -DTOPOVU_WERROR=ON $(CMAKE_ARGS)
	cmake --build build/asan --target topovu
	tools/soak --build build/asan

# The side-by-side comparisons (frame beside Cairo, scan beside its floor, the window beside
# headless); every single benchmark: $(BUILD)/topovu_bench.
bench: test-deps
	cmake --preset $(PRESET) -DTOPOVU_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(BUILD)
	bench/compare.py --build $(BUILD)
	bench/window_bench.py --build $(BUILD)

# make install PREFIX=/opt/topovu: the launcher topovu in PREFIX/bin, maps, help and demo in
# PREFIX/share/topovu.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, from a release build of its own without the tests: build/package/topovu_*.deb
package:
	@scripts/install-deps package
	cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOPOVU_BINDIR=games \
	      -DCMAKE_EXE_LINKER_FLAGS=-s -DTOPOVU_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build build/package
	cd build/package && cpack -G DEB

clean:
	rm -rf build
