# Thin driver over CMake. `make` builds build/tressik, `make test` builds and
# runs every test, `make run ARGS="paths"` builds and runs the program.
JOBS ?= $(shell nproc)
CMAKE_BUILD = cmake --build $(1) -j $(JOBS)

.PHONY: all build test unit-test sanitize-test run clean bench

all: build

build:
	scripts/install-deps.sh build test
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(call CMAKE_BUILD,build)

test: unit-test sanitize-test

unit-test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	scripts/install-deps.sh build test
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRESSIK_SANITIZE=ON
	$(call CMAKE_BUILD,build-sanitize)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

run: build
	./build/tressik $(ARGS)

clean:
	rm -rf build build-sanitize

# Times the release build against find, bfs and fd on a synthetic tree built
# once outside the repository, and on /usr. BENCH_FILES=20000 for a quick run.
bench: build
	scripts/install-deps.sh bench
	$(call CMAKE_BUILD,build) --target make_tree
	bench/run.sh build
