# Two commands do everything on a fresh Debian machine:
#   make run    installs what is missing, builds and starts the game
#   make test   installs what is missing, builds and runs every test, also under the sanitizers
# and for a release:
#   make install [PREFIX=/usr/local] [DESTDIR=...]   make uninstall   make deb   make screenshots
#   make fresh-check   (as root) the package and the install proved on fresh Debian 12 machines
# and the long runs of the reliability gates: make soak   make soak-asan   make fuzz
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test deps build build-asan build-fuzz fuzz-targets bench clean install uninstall deb screenshots soak soak-asan fuzz fresh-check

deps:
	@bash scripts/setup-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMD_SANITIZE=ON -DMD_BUILD_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The libFuzzer targets (fuzz/), built with clang and its sanitizers.
$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DMD_LIBFUZZER=ON

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# A run of each fuzzer side by side with its figures, when clang and libFuzzer are there: 15 s each,
# ten minutes with MD_GATES=long, or MD_FUZZ_SECONDS.
fuzz-targets:
	@if bash tools/fuzz/have_libfuzzer.sh; then \
	  $(MAKE) --no-print-directory build-fuzz && python3 tools/fuzz/run_fuzzers.py --build $(FUZZ_BUILD) --seconds 15; \
	else echo "libFuzzer is not available (clang, libclang-rt-14-dev): the fuzz targets are skipped"; fi

run: build
	./$(BUILD)/marrowdeep $(ARGS)

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-targets

# The benchmark binary, then the whole-process start-up figure when its script is there.
# The empty-window floor needs a display: without one the binary runs under xvfb-run when it is there.
bench: build
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run > /dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x720x24" ./$(BUILD)/bench/marrowdeep_bench; \
	else ./$(BUILD)/bench/marrowdeep_bench; fi
	python3 tools/bench/startup.py ./$(BUILD)/marrowdeep
	bash tools/bench/frames.sh ./$(BUILD)/marrowdeep

# The reliability gates in their long modes (`make test` runs them briefly): the soak of a million
# ticks a seed, the item monkey and a thousand kills of a saving game; ten minutes of each fuzzer
# (MD_FUZZ_SECONDS=N for another time): the seeded mutation loops, then the three libFuzzer targets
# side by side. What they find is kept in $(FUZZ_BUILD)/fuzz-crashes (MD_FUZZ_ARTIFACTS=DIR for
# another folder). soak-asan runs the soak in the sanitizers' build.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The soak runs one process a seed beside the item monkey and the kill test, $(JOBS) at a time.
SOAK_SEEDS = 1 2 3 4 5 6
SOAK_TESTS = $(foreach seed,$(SOAK_SEEDS),Seeds/Soak.*/seed$(seed)) ItemMonkey* SaveKill.*
SOAK_FILTERS = $(foreach test,$(SOAK_TESTS),'$(test)')
FUZZ_TESTS = DataFuzz.*:ScriptFuzz.*:SaveFuzz.*

soak: build
	MD_GATES=long bash scripts/parallel-tests.sh ./$(BUILD)/tests/marrowdeep_tests $(JOBS) $(SOAK_FILTERS)

soak-asan: build-asan
	$(SANITIZER_ENV) MD_GATES=long bash scripts/parallel-tests.sh ./$(ASAN_BUILD)/tests/marrowdeep_tests $(JOBS) \
	  $(SOAK_FILTERS)

fuzz: build
	MD_GATES=long ./$(BUILD)/tests/marrowdeep_tests --gtest_filter='$(FUZZ_TESTS)'
	@MD_GATES=long $(MAKE) --no-print-directory fuzz-targets

# The executable, menu entry, icons, metainfo, manual page and licence under PREFIX;
# uninstall takes away exactly what the last install of this build put there.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -P $(BUILD)/cmake_uninstall.cmake

# The Debian package, in $(BUILD)/, checked unpacked into a scratch folder (and by lintian when installed).
deb: build
	cd $(BUILD) && cpack -G DEB
	python3 tools/release/check_deb.py "$$(ls -t $(BUILD)/marrowdeep_*.deb | head -n 1)"

# Fresh Debian 12 machines (debootstrap, chroot; as root, about ten minutes): `make deb` from a clean
# export of HEAD, the package installed, played from its menu entry and removed, `make install` and
# `make uninstall`. FRESH_ARGS=--clean bootstraps the base machine anew; see the script's head.
FRESH_ARGS ?=
fresh-check:
	bash tools/release/fresh_machine.sh --jobs $(JOBS) $(FRESH_ARGS)

# The README's pictures, played from a script so that they show the game as it is now.
screenshots: build
	python3 tools/release/screenshots.py ./$(BUILD)/marrowdeep docs/screenshots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
