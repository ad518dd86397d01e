# Thin wrapper over the CMake presets; every build lives under build/.
#   make run    build and run the greeting
#   make test   build and pass the whole test suite: plain, under ASan and UBSan, and fuzzed
#               for FUZZ_SECONDS per target
#   make bench  build and run the benchmarks
# Each target first installs the Debian packages it needs that are missing.

SHELL := /bin/bash
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

RUN_PACKAGES := cmake make g++ libdeflate-dev
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev clang libclang-rt-14-dev valgrind strace bsdutils chromium
BENCH_PACKAGES := $(RUN_PACKAGES) libbenchmark-dev zlib1g-dev valgrind

# Installs the packages named in $(1) that are missing; npm too when the font cache lacks the npm fonts.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if ! command -v npm >/dev/null && ! ls build/.font-cache/npm-*/*.tgz >/dev/null 2>&1; then missing="$$missing npm"; fi; \
	need_lists=""; \
	if ! ls build/.font-cache/debian-figlet-*/*.deb >/dev/null 2>&1 && \
	   ! apt-cache show figlet=2.2.5-3+b1 >/dev/null 2>&1; then need_lists=yes; fi; \
	if ! ls build/.font-cache/debian-toilet-fonts-*/*.deb >/dev/null 2>&1 && \
	   ! apt-cache show toilet-fonts=0.3-1.4 >/dev/null 2>&1; then need_lists=yes; fi; \
	if [ -n "$$missing" ] || [ -n "$$need_lists" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  { [ -z "$$missing" ] || DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; }; \
	fi
endef

.PHONY: run test bench format deps-run deps-test deps-bench

run: deps-run
	cmake --preset release
	cmake --build --preset release --target hello-world -j $(JOBS)
	./build/release/app/hello-world

test: deps-test
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

bench: deps-bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/banner_bench
	./build/bench/bench/render_bench
	./bench/figlet_compare.sh build/bench
	./bench/whole_process.sh build/bench/app/hello-world
	./bench/figtext_process.sh build/bench/app/hello-world build/bench/app/figtext/figtext

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

deps-bench:
	$(call install_missing,$(BENCH_PACKAGES))
