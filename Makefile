# The two commands: `make run` opens the program, `make test` runs the whole suite.
# Each command installs what it is missing first, and only that: `make run` installs what
# building and running the program needs and builds only the program; the packages of the
# tests, the benchmarks and the Debian package come with `make test`, `make bench` and
# `make package`. `make test` runs the whole suite on the normal build, then on a clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer (ASAN_BUILD) every test that runs our code
# in the test's own process or from the command line, and the real-window scenarios that cross
# most of it (tests/e2e/CMakeLists.txt), where any sanitizer report fails the test that caused it. `make fresh-check` proves both commands on a new Debian root.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# The compiler cache keys objects by paths relative to the checkout (the launcher CMakeLists.txt
# sets up), so a second clone of the repository reuses what the first one compiled.
# Rebuilds go faster through the compiler cache when there is one. The shell looks for it when
# the recipe runs, after the recipe's first line may have installed it.
LAUNCHER = $$(command -v ccache >/dev/null && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The tests, the fixed-size icons and the benchmarks are off unless a target switches them on;
# a setting once switched on stays on in that build folder.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) $(LAUNCHER)

.PHONY: all deps configure build run test bench fuzz package api-docs format format-check clean \
        sanitize-configure sanitize-build sanitize-test fresh-check

all: build

deps:
	@tools/install_deps.sh

# The form designer plugin needs the designer's development files, which the program does not:
# the tests and the packages build it, `make run` leaves it out.
test package: CMAKE_OPTIONS += -DSETUP_DESIGNER_PLUGIN=ON
# The development package carries the API reference (Doxygen).
package: CMAKE_OPTIONS += -DSETUP_API_DOCS=ON

# Everything the tests need, built.
configure:
	@tools/install_deps.sh test
	@$(CONFIGURE) -DBUILD_TESTING=ON -DSETUP_ICONS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run:
	@tools/install_deps.sh run
	@$(CONFIGURE) >/dev/null
	@cmake --build $(BUILD) --target Settings -j$(JOBS)
	@tools/run.sh $(BUILD)/Settings

test: build
	@tools/check_format.sh
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 900
	@$(MAKE) --no-print-directory sanitize-test

# The fuzz targets are sanitized builds of their own already, so this build leaves them out.
# -O1 with line tables only: reports keep file and line, and the build takes less time.
sanitize-configure:
	@tools/install_deps.sh test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DSETUP_SANITIZE=ON -DSETUP_FUZZ=OFF -DSETUP_BENCH=OFF -DSETUP_DESIGNER_PLUGIN=ON \
	  -DBUILD_TESTING=ON -DSETUP_ICONS=ON \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" $(LAUNCHER) >/dev/null

sanitize-build: sanitize-configure
	@cmake --build $(ASAN_BUILD) -j$(JOBS)

# The packages hold the plain build, whose run checks them; the sanitized one leaves them out.
sanitize-test: sanitize-build
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) --timeout 900 --label-exclude packaging

bench:
	@tools/install_deps.sh bench
	@$(CONFIGURE) -DSETUP_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target benchmarks -j$(JOBS)
	@tools/run_bench.sh $(BUILD)

# Each target runs FUZZ_SECONDS (default 600) over its committed corpus and a working corpus in
# the build folder; findings go to the build folder too. Any failing target fails the run.
fuzz: build
	@status=0; for t in $(BUILD)/tests/fuzz/targets/*_fuzz; do \
	  name=$$(basename $$t); corpus=$${name%_fuzz}; \
	  dict=; [ -f tests/fuzz/$$corpus.dict ] && dict=-dict=tests/fuzz/$$corpus.dict; \
	  mkdir -p $(BUILD)/tests/fuzz/corpus/$$corpus $(BUILD)/tests/fuzz/artifacts/$$name; \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	    $$t -max_total_time=$${FUZZ_SECONDS:-600} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD)/tests/fuzz/artifacts/$$name/ $$dict \
	    $(BUILD)/tests/fuzz/corpus/$$corpus tests/fuzz/corpus/$$corpus || status=1; \
	done; exit $$status

# Builds what the packages hold, then the three packages in $(BUILD)/debs, and fails when
# lintian finds an error or a warning in any of them.
package:
	@tools/install_deps.sh package
	@$(CONFIGURE) -DSETUP_ICONS=ON >/dev/null
	@cmake --build $(BUILD) --target debs -j$(JOBS)

# A new minimal Debian 12 root runs `make run` and `make test` from a clone (needs root).
fresh-check:
	@tools/install_deps.sh fresh
	@tools/fresh_check.sh

# The component set's API reference in $(BUILD)/api-docs/html.
api-docs:
	@tools/install_deps.sh package
	@$(CONFIGURE) >/dev/null
	@cmake --build $(BUILD) --target api_docs

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@tools/check_format.sh

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
