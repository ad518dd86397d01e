# Thin wrapper over the CMake presets; every build lives under build/.
#   make run      build the greeting, figtext and the library (all that `cmake --install`
#                 installs), and run the greeting
#   make test     build and pass the whole test suite: plain, under ASan and UBSan, fuzzed for
#                 FUZZ_SECONDS per target, the consumer projects and the Debian package; it ends
#                 with a summary of what ran and passed
#   make package  build the Debian package (build/package/banner_<version>_<arch>.deb) and
#                 check it with lintian
#   make bench    build and run the benchmarks
# Each target first installs the Debian packages it needs that are missing.

SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
LOGS := build/logs

RUN_PACKAGES := cmake make g++ libdeflate-dev unicode-data
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev file lintian
# g++-11, git and pkgconf for the consumer projects (the oldest GCC, FetchContent, pkg-config);
# toilet, libxml2-utils (xmllint) and groff-base for the output layer's peer, SVG and troff tests.
TEST_PACKAGES := $(PACKAGE_PACKAGES) libgtest-dev clang libclang-rt-14-dev valgrind strace \
                 g++-11 git pkgconf bsdutils chromium toilet libxml2-utils groff-base
BENCH_PACKAGES := $(RUN_PACKAGES) libbenchmark-dev zlib1g-dev valgrind time toilet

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

.PHONY: run test package package-build bench format deps-run deps-test deps-package deps-bench

run: deps-run
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/app/hello-world

# Each step keeps its output in $(LOGS) for the summary; a failing step stops the run.
test: deps-test
	@rm -rf $(LOGS) && mkdir -p $(LOGS)
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS) | tee $(LOGS)/ctest-test.log
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS) | tee $(LOGS)/ctest-sanitize.log
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS) | tee $(LOGS)/fuzz.log
	JOBS=$(JOBS) tests/consumers/run.sh build/consumers | tee $(LOGS)/consumers.log
	$(MAKE) --no-print-directory package-build
	JOBS=$(JOBS) tests/package/check.sh build/package/banner_*.deb build/package-check | tee $(LOGS)/package.log
	@tests/summary.sh $(LOGS)

package: deps-package package-build
	lintian --fail-on error build/package/banner_*.deb

package-build:
	rm -f build/package/banner_*.deb
	cmake --preset package
	cmake --build --preset package -j $(JOBS) --target package

bench: deps-bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/banner_bench
	./build/bench/bench/render_bench
	./bench/figlet_compare.sh build/bench
	./bench/whole_process.sh build/bench/app/hello-world
	./bench/whole_process.sh build/bench/bench/hello-world-dynamic
	./bench/figtext_process.sh build/bench/app/hello-world build/bench/app/figtext/figtext
	./bench/figtext_streams.sh build/bench
	./build/bench/bench/output_bench
	./bench/output_process.sh build/bench/bench/rainbow_banner build/bench/fonts
	./build/bench/bench/output_bench --time-calls=300

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

deps-bench:
	$(call install_missing,$(BENCH_PACKAGES))
