# Two commands do the whole set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start Kelvaro on a sample picture
#   make test   install what is missing, build, run every test
BUILD ?= build
CTEST_ARGS ?=
JOBS ?= $(shell nproc)

# Debian packages the build, the tests and the display tests need (openbox:
# the window manager the display tests and the README's screenshots run under).
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libgtest-dev libgmock-dev \
            libbenchmark-dev unifont libpng-dev zlib1g-dev libdeflate-dev xvfb xauth xdotool xclip \
            desktop-file-utils shared-mime-info libxml2-utils openbox \
            libgdk-pixbuf-2.0-dev libgdk-pixbuf2.0-bin bubblewrap

.PHONY: all deps configure build run test test-asan fuzz install clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing || exit 1; \
	  else \
	    echo "Kelvaro needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-kelvaro.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300 --repeat until-pass:2 -j $(JOBS) $(CTEST_ARGS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (asserts on, lightly optimised). The build-time generators run sanitized too;
# what they leak before they exit is no concern of the program's. As in
# `make test`, a failed test runs once more: the display tests drive a real X
# server and xdotool, whose timing a loaded machine can upset.
ASAN_BUILD ?= build-asan
SANITIZER_OPTIONS := ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/reliability/lsan.supp:print_suppressions=0
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELVARO_SANITIZE=ON -DKELVARO_BENCHMARKS=OFF
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_OPTIONS) ctest --output-on-failure --timeout 600 --repeat until-pass:2 -j $(JOBS) $(CTEST_ARGS)

# Every fuzz target at once for FUZZ_SECONDS each (libFuzzer, clang). The
# corpus grows in FUZZ_BUILD/corpus/; a finding lands in FUZZ_BUILD/findings/
# and fails the run; it then becomes a regression input in tests/fuzz/regressions/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_picture fuzz_session fuzz_palette fuzz_profile fuzz_text fuzz_path fuzz_convert
FUZZ_PACKAGES := clang libclang-rt-14-dev
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARO_FUZZ=ON -DKELVARO_BENCHMARKS=OFF -DKELVARO_SDL=OFF
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Installs under PREFIX (default /usr/local): make install PREFIX=$$HOME/.local
# The image loader modules go to gdk-pixbuf's own folder, whose cache is then
# brought up to date; a user without rights there gets them under PREFIX with
# a cache of their own (the README says how to point GDK_PIXBUF_MODULE_FILE
# at it).
PREFIX ?= /usr/local
PIXBUF_SYSTEM_DIR := $(shell pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0 2>/dev/null)
PIXBUF_QUERY := $(shell pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0 2>/dev/null)
PIXBUF_MODULEDIR ?= $(if $(filter 0,$(shell id -u)),$(PIXBUF_SYSTEM_DIR),$(PREFIX)/lib/gdk-pixbuf-2.0/2.10.0/loaders)
install: configure
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DKELVARO_PIXBUF_MODULEDIR=$(PIXBUF_MODULEDIR)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)
	@# Later installs of this build tree (tests, packagers) keep the modules under their prefix.
	@cmake -S . -B $(BUILD) -UKELVARO_PIXBUF_MODULEDIR >/dev/null
	-update-mime-database $(PREFIX)/share/mime 2>/dev/null
	-update-desktop-database $(PREFIX)/share/applications 2>/dev/null
	@if [ "$(PIXBUF_MODULEDIR)" = "$(PIXBUF_SYSTEM_DIR)" ]; then \
	  $(PIXBUF_QUERY) --update-cache; \
	else \
	  $(PIXBUF_QUERY) $(PIXBUF_SYSTEM_DIR)/*.so $(PIXBUF_MODULEDIR)/libpixbufloader-msx*.so \
	    > $(PIXBUF_MODULEDIR)/../loaders.cache && \
	  echo "Image viewers find the MSX loaders with:" && \
	  echo "  export GDK_PIXBUF_MODULE_FILE=$$(cd $(PIXBUF_MODULEDIR)/.. && pwd)/loaders.cache"; \
	fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
