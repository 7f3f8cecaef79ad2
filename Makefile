# Thin driver over CMake. `make` builds build/tressik, `make test` builds and
# runs every test, `make run ARGS="paths"` builds and runs the program.
JOBS ?= $(shell nproc)
CMAKE_BUILD = cmake --build $(1) -j $(JOBS)

.PHONY: all build test unit-test sanitize-test run clean windows windows-test

all: build

build:
	scripts/install-deps.sh build test
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(call CMAKE_BUILD,build)

test: unit-test sanitize-test windows-test

unit-test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	scripts/install-deps.sh build test
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRESSIK_SANITIZE=ON
	$(call CMAKE_BUILD,build-sanitize)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Tressik.exe for Windows, cross-built with mingw-w64, in build-windows/.
windows:
	scripts/install-deps.sh windows
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release
	$(call CMAKE_BUILD,build-windows)

# Its tests, under Wine on a virtual display.
windows-test: windows
	platform/win32/wine_tests.sh build-windows

run: build
	./build/tressik $(ARGS)

clean:
	rm -rf build build-sanitize build-windows
