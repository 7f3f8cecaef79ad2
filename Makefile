# Thin driver over CMake. `make` builds build/tressik, `make test` builds and
# runs every test, `make run ARGS="paths"` builds and runs the program.
JOBS ?= $(shell nproc)
CMAKE_BUILD = cmake --build $(1) -j $(JOBS)

.PHONY: all build test unit-test sanitize-test run clean desktop-test install

all: build

build:
	scripts/install-deps.sh build test desktop
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(call CMAKE_BUILD,build)

test: unit-test sanitize-test desktop-test

unit-test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	scripts/install-deps.sh build test
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRESSIK_SANITIZE=ON
	$(call CMAKE_BUILD,build-sanitize)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The program on a virtual X server of its own: the dialog, the clipboard,
# the keys. The deadline is only a last guard; every wait inside has its own.
desktop-test: build
	scripts/install-deps.sh desktop-test
	timeout 300 build/desktop_tests

# PREFIX=/usr/local by default; DESTDIR is honoured for staged installs.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

run: build
	./build/tressik $(ARGS)

clean:
	rm -rf build build-sanitize
