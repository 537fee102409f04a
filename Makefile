# The two commands a user needs: `make run` and `make test`. Both install what is missing first.
.PHONY: all deps build run test bench fuzz asan format clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps

build/release/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset release

build: deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

# The display is checked first, so that a machine without one is told at once.
run:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no display. Set DISPLAY to an X server (for example DISPLAY=:0), or start one with Xvfb." >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory deps build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target fonttest
	build/release/bin/fonttest

test: build
	ctest --preset release -j $(JOBS)

bench: build
	@for b in build/release/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -LE e2e

fuzz:
	@scripts/install-deps --fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build/fuzz/bin/fuzz_*; do \
	  n=$$(basename $$f); \
	  echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  mkdir -p build/fuzz/corpus-$$n; \
	  dict=; if [ -f fuzz/$$n.dict ]; then dict=-dict=fuzz/$$n.dict; fi; \
	  $$f -max_total_time=$(FUZZ_SECONDS) $$dict build/fuzz/corpus-$$n fuzz/seeds/$$n || exit 1; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
