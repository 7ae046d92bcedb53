# The two set-up commands: `make` builds everything, `make check` builds and
# runs every test (installing the Debian packages it needs when run as root).
PREFIX ?= /usr/local
DESTDIR ?=
BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 10
REQUIRE_DOS := OFF
PACKAGES := cmake ninja-build g++ libgtest-dev python3 dosbox
FUZZ_PACKAGES := clang libclang-rt-dev
LIBFUZZER_PROBE := echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' | \
	clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null

.PHONY: all check fuzz install clean packages

all:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBATKIT_REQUIRE_DOS=$(REQUIRE_DOS) >/dev/null
	@cmake --build $(BUILD)
	@echo "Programs built in $(BUILD)/bin/"
	@if [ -d $(BUILD)/dos ]; then echo "DOS programs built in $(BUILD)/dos/"; fi

packages:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else echo "make check needs these Debian packages:$$missing"; exit 1; fi; \
	fi

# make check tests the DOS build too, so it must not quietly go missing.
check: REQUIRE_DOS := ON
check: packages all
	ctest --test-dir $(BUILD) --output-on-failure -j4
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBATKIT_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j4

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
