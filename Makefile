# A thin front on the CMake presets.

.PHONY: all packages test-packages demo test sanitize fuzzer fuzz bench format check-format tidy install clean

SOURCES = $(shell find src tests -name '*.cpp' -o -name '*.h')
JOBS = $(shell nproc)

all: ## build/halcyra, optimised
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release --target halcyra manual_page

packages: ## install the missing Debian packages that building and running need
	@tools/install-packages build

test-packages: ## the same, and those that the tests need
	@tools/install-packages build test

demo: packages ## render an example scene
	$(MAKE) all
	build/halcyra +Iscenes/demo.hcy +Obuild/demo.png +FN +W800 +H600 +A0.1
	@echo "The picture is $(CURDIR)/build/demo.png"

test: test-packages ## run all tests
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release
	ctest --preset release --parallel $(JOBS)

# The sanitizers make stack frames about eight times as large, so the stack is made larger to match.
sanitize: test-packages ## run all tests under AddressSanitizer and UndefinedBehaviorSanitizer
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize
	ulimit -s 65536 && ctest --preset sanitize --parallel $(JOBS)

bench: all ## time the scenes of bench/
	@bench/run build/halcyra

FUZZ_SECONDS = 60
FUZZ_TARGETS = $$(ls build/fuzz/work/seeds)

fuzzer: ## build the fuzzer, with clang
	@tools/install-packages build test clang-16 libclang-rt-16-dev llvm-16
	cmake --preset fuzz $(CMAKE_FLAGS)
	cmake --build --preset fuzz

fuzz: fuzzer ## fuzz every reader under both sanitizers; see tests/fuzz/README.md
	$(MAKE) all
	tests/fuzz/make-seeds build/fuzz/work
	printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I{} tests/fuzz/run {} $(FUZZ_SECONDS)

format:
	@clang-format -i $(SOURCES)

check-format:
	@clang-format --dry-run --Werror $(SOURCES)

tidy: ## check src/ against .clang-tidy
	@tools/install-packages build clang-tidy-16
	cmake --preset release $(CMAKE_FLAGS)
	run-clang-tidy-16 -quiet -p build -j $(JOBS) '^$(CURDIR)/src/'

install: all
	cmake --install build

clean:
	rm -rf build
