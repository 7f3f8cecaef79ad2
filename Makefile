# Thin driver over CMake. `make` builds build/tressik, `make test` builds and
# runs every test, `make run ARGS="paths"` builds and runs the program.
JOBS ?= $(shell nproc)
CMAKE_BUILD = cmake --build $(1) -j $(JOBS)

.PHONY: all build test format-check unit-test sanitize-test thread-sanitize-test run clean bench fuzz fuzz-build \
  fuzz-test desktop-test install windows windows-test package package-test

all: build

build:
	scripts/install-deps.sh build test desktop
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(call CMAKE_BUILD,build)

test: format-check unit-test sanitize-test thread-sanitize-test desktop-test windows-test fuzz-test \
  package-test

# Every C++ file of the project as clang-format lays it out (.clang-format).
format-check:
	scripts/install-deps.sh format
	git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror

unit-test: build
	ctest --test-dir build --output-on-failure -j $(JOBS) --label-exclude desktop

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	scripts/install-deps.sh build test
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRESSIK_SANITIZE=ON
	$(call CMAKE_BUILD,build-sanitize)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The POSIX layer's tests again under ThreadSanitizer, for the helper threads
# that read ahead of a walk and the walk's own thread beside the progress.
thread-sanitize-test:
	scripts/install-deps.sh build test
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTRESSIK_THREAD_SANITIZE=ON
	$(call CMAKE_BUILD,build-tsan) --target posix_tests common_tests
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -R '^(PosixFileSystem|EndToEnd|ReadAhead|KeptListings|DescriptorCache|FolderReader|WalkThread|ProgressLine)'

# The program on display servers of its own: a virtual X server, sway and
# weston on their headless backends. The window, the clipboard, the keys and
# the clicks; the CTest label "desktop", one test at a time. The deadlines
# are only a last guard; every wait inside has its own.
desktop-test: build
	scripts/install-deps.sh desktop-test
	timeout 600 ctest --test-dir build --label-regex desktop --output-on-failure --timeout 120 \
	  --no-tests=error

# PREFIX=/usr/local by default; DESTDIR is honoured for staged installs.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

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
	rm -rf build build-sanitize build-tsan build-fuzz build-windows build-package dist

# What users install, in dist/: the Debian package, the Windows installer,
# the portable zip and their SHA256SUMS, built the same way every time.
package:
	scripts/install-deps.sh build desktop windows package
	JOBS=$(JOBS) packaging/build.sh build-package dist

# Each package installed and removed as a user would, and everything built a
# second time in another folder to compare the bytes. Installs the .deb on
# this machine (and purges it again), so it wants root or sudo.
package-test: package
	scripts/install-deps.sh package-test
	JOBS=$(JOBS) packaging/package_test.sh dist

# Times the release build against find, bfs and fd on a synthetic tree built
# once outside the repository, and on /usr. BENCH_FILES=20000 for a quick run.
# Then, under Wine, the Windows walk with each entry's status from its search
# against a lookup of each entry (BENCH_WINE_FILES, 50000 by default).
bench: build windows
	scripts/install-deps.sh bench
	$(call CMAKE_BUILD,build) --target make_tree
	bench/run.sh build
	bench/fuse_chain.sh build
	bench/box_paint.sh build
	$(call CMAKE_BUILD,build-windows) --target win32_status_bench
	bench/wine_status.sh build-windows build/make_tree

# libFuzzer targets, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer. `make fuzz` runs each for FUZZ_SECONDS and keeps
# what it finds in build-fuzz/corpus. `make fuzz-test` is the same on every
# run: each target replays the committed seeds, then tries FUZZ_RUNS inputs
# from a fixed random seed, building on those seeds alone. Addresses are
# kept the same too, which needs the same environment and no address
# randomisation: libFuzzer learns from the values that the code compares,
# pointers among them.
FUZZ_SECONDS ?= 300
FUZZ_RUNS ?= 200000
FUZZ_TARGETS = command_line_fuzz extension_report_fuzz

fuzz-build:
	scripts/install-deps.sh fuzz
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	$(call CMAKE_BUILD,build-fuzz)

fuzz: fuzz-build
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target && \
	  build-fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -artifact_prefix=build-fuzz/$$target- \
	    build-fuzz/corpus/$$target fuzz/corpus/$${target%_fuzz} || exit 1; \
	done

fuzz-test: fuzz-build
	for target in $(FUZZ_TARGETS); do \
	  rm -rf build-fuzz/test-corpus/$$target && mkdir -p build-fuzz/test-corpus/$$target && \
	  env -i PATH=/usr/bin:/bin setarch -R build-fuzz/$$target -runs=$(FUZZ_RUNS) -seed=1 -reload=0 -timeout=10 \
	    -artifact_prefix=build-fuzz/$$target- \
	    build-fuzz/test-corpus/$$target fuzz/corpus/$${target%_fuzz} || exit 1; \
	done
