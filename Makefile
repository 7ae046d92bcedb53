# The set-up commands: `make` builds everything, `make check` builds and runs
# every test; as root both first install the Debian packages they need.
PREFIX ?= /usr/local
DESTDIR ?=
BUILD := build
SANITIZE_BUILD := build-sanitize
CHECK := OFF
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 10
# What `make` needs (a command on PATH, or its Debian package), and what `make check` needs
# (Node.js and npm for DOSBox-X, which the build installs from npm into build/dosbox-x).
BUILD_TOOLS := cmake:cmake ninja:ninja-build g++:g++ libtermkey-dev libunibilium-dev
PACKAGES := cmake ninja-build g++ libgtest-dev python3 dosbox node:nodejs npm:npm mandoc col:bsdextrautils strace tmux ncurses-base dpkg-dev lintian \
	qemu-system-x86 mtools dosfstools
# What `make deb` needs beyond `make`.
DEB_TOOLS := dpkg-parsechangelog:dpkg-dev
# What `make fuzz` needs for libFuzzer; without it the random-input driver runs.
FUZZ_PACKAGES := clang libclang-rt-dev
LIBFUZZER_PROBE := echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' | \
	clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null
# The Debian package make deb writes, named by packaging/debian/changelog's version.
DEB = batkit_$(shell dpkg-parsechangelog -l packaging/debian/changelog -S Version)_$(shell dpkg --print-architecture).deb

.PHONY: all tools check ctest-in-scratch-home fuzz packages install uninstall install-test deb deb-tools deb-test bench dos-package clean

all: tools
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBATKIT_CHECK=$(CHECK) >/dev/null
	@cmake --build $(BUILD)
	@echo "Programs built in $(BUILD)/bin/"
	@if [ -d $(BUILD)/dos ]; then echo "DOS programs built in $(BUILD)/dos/"; fi

tools:
	@cmake/require_packages.sh make $(BUILD_TOOLS)

packages:
	@cmake/require_packages.sh "make check" $(PACKAGES)

# make check tests the DOS build, the unit tests and the manual pages too, so
# none of them may quietly go missing.
check: CHECK := ON
check: packages all
	@$(MAKE) --no-print-directory TESTED=$(BUILD) ctest-in-scratch-home
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBATKIT_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD)
	@$(MAKE) --no-print-directory TESTED=$(SANITIZE_BUILD) ctest-in-scratch-home
	@$(MAKE) --no-print-directory install-test
	@$(MAKE) --no-print-directory deb-test

# The tests of the build TESTED, with HOME an empty scratch directory that
# must stay empty: every test has a home of its own, and none may write into
# the one it was started from.
ctest-in-scratch-home:
	@home=$$(mktemp -d) && echo "ctest --test-dir $(TESTED), HOME=$$home" && \
	HOME=$$home ctest --test-dir $(TESTED) --output-on-failure -j4; status=$$?; \
	left=$$(find $$home -mindepth 1); rm -rf $$home; \
	if [ -n "$$left" ]; then echo "the tests wrote into the home they were started from:" $$left; exit 1; fi; \
	exit $$status

# Each fuzz target for FUZZ_SECONDS, with clang's libFuzzer (its Debian
# packages installed on demand as root), else with the random-input driver.
fuzz: packages
	@if [ "$$(id -u)" = 0 ]; then $(MAKE) --no-print-directory PACKAGES="$(FUZZ_PACKAGES)" packages || true; fi
	@if $(LIBFUZZER_PROBE); then \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DBATKIT_SANITIZE=ON -DBATKIT_LIBFUZZER=ON >/dev/null; \
	else \
	  echo "No libFuzzer here (Debian: $(FUZZ_PACKAGES)): the random-input driver runs instead"; \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBATKIT_SANITIZE=ON >/dev/null; \
	fi
	cmake --build $(FUZZ_BUILD) --target fuzz_targets
	tests/fuzz/run_targets.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# make install leaves its manifest in share/batkit, which make uninstall follows (cmake/install_tree.sh).
install: all
	@DESTDIR="$(DESTDIR)" cmake/install_tree.sh install $(BUILD) "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake/install_tree.sh uninstall "$(PREFIX)"

# Two installs into a scratch directory and the uninstall after them, which must leave it as it was.
install-test:
	@tests/install_test.sh "$(MAKE)" $(BUILD) "$(PREFIX)"

# The Debian package of the programs, their manual pages and the DOS programs (packaging/debian/).
deb: deb-tools all
	@packaging/debian/build_deb.sh $(BUILD) $(DEB)

deb-tools:
	@cmake/require_packages.sh "make deb" $(DEB_TOOLS)

# The package built, holding what it should, and clean under lintian.
deb-test: deb
	@tests/package_test.sh $(BUILD) $(DEB)

# Every benchmark under bench/ (an executable file, or a folder's executable
# run), one after another, each beside its floor or peer; then every ratio
# they printed, and the benchmarks that failed.
bench: all
	@work=$$(mktemp -d) && trap 'rm -rf "$$work"' EXIT && \
	for entry in bench/*; do \
	  if [ -f "$$entry" ] && [ -x "$$entry" ]; then run=$$entry; \
	  elif [ -x "$$entry/run" ]; then run=$$entry/run; else continue; fi; \
	  echo "==== $$entry"; \
	  { "$$run" 2>&1 || echo "$$entry" >>"$$work/failed"; } | tee "$$work/log"; \
	  grep -E ' [0-9.]+x( |$$)' "$$work/log" | sed "s|^|$$entry: |" >>"$$work/ratios" || true; \
	done && echo "==== the ratios" && cat "$$work/ratios" && \
	if [ -s "$$work/failed" ]; then echo "failed:" $$(cat "$$work/failed"); exit 1; fi

# The DOS programs as a FreeDOS package (packaging/dos/): batkit.zip.
dos-package: all
	@cmake/require_packages.sh "make dos-package" python3 git
	@python3 packaging/dos/build_package.py $(BUILD)/dos batkit.zip

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) batkit_*.deb batkit.zip
