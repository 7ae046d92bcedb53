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
PACKAGES := cmake ninja-build g++ libgtest-dev python3 dosbox node:nodejs npm:npm mandoc strace tmux
# What `make fuzz` needs for libFuzzer; without it the random-input driver runs.
FUZZ_PACKAGES := clang libclang-rt-dev
LIBFUZZER_PROBE := echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' | \
	clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null
# make install puts its list of files (without DESTDIR) here; make uninstall removes them and the list.
MANIFEST = $(DESTDIR)$(PREFIX)/share/batkit/install_manifest.txt

.PHONY: all tools check fuzz packages install uninstall install-test clean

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
	ctest --test-dir $(BUILD) --output-on-failure -j4
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBATKIT_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j4
	@$(MAKE) --no-print-directory install-test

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

install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)
	install -m 644 $(BUILD)/install_manifest.txt $(MANIFEST)

uninstall:
	@if [ ! -f $(MANIFEST) ]; then echo "make uninstall: no $(MANIFEST): nothing installed there" >&2; exit 1; fi
	@while read -r file || [ -n "$$file" ]; do rm -fv "$(DESTDIR)$$file"; done < $(MANIFEST)
	@rm -f $(MANIFEST)
	@rmdir $(DESTDIR)$(PREFIX)/share/batkit/dos $(DESTDIR)$(PREFIX)/share/batkit 2>/dev/null || true

# An install into a scratch directory and the uninstall after it, which must leave no file behind.
install-test:
	@stage=$$(mktemp -d) && \
	$(MAKE) --no-print-directory -s install DESTDIR=$$stage >/dev/null && \
	for file in bin/kelvo share/man/man1/kelvo.1 share/man/man5/batkit-machine.5 share/batkit/dos/KELVO.COM; do \
	  [ -f $$stage$(PREFIX)/$$file ] || { echo "make install did not install $$file"; exit 1; }; done && \
	$(MAKE) --no-print-directory -s uninstall DESTDIR=$$stage >/dev/null && \
	left=$$(find $$stage -type f) && rm -rf $$stage && \
	if [ -n "$$left" ]; then echo "make uninstall left:" $$left; exit 1; else echo "make install and make uninstall: ok"; fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
