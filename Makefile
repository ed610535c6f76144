# The only entry points: every target installs what it needs first.
BUILD     ?= build
BUILD_ASAN ?= build-asan
JOBS      ?= $(shell nproc)

# Debian 12 packages the build, the tests and the benchmarks need, grouped
# by what needs them.
DEBS_BUILD = cmake g++ make pkg-config git python3 qt6-base-dev libhwy-dev libxcb1-dev
DEBS_SOUND = libsndfile1-dev libasound2-dev
DEBS_TESTS = libgtest-dev libgmock-dev
# The tests that run the programs on real displays: X servers (Xvfb, and
# Xorg's dummy driver for real RandR outputs: two monitors, a screen that
# changes size, set with xrandr), the window managers of the common desktops
# (openbox, metacity, GNOME's mutter, KDE's kwin with its decoration style,
# Xfce's xfwm4) and the session bus the last three want, Wayland compositors
# (weston, mutter) with Qt's Wayland plugin, XTest for input, RandR to read
# the monitors, and the desktop-entry checker for the install test.
DEBS_DESKTOP_TESTS = xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils \
                     openbox metacity mutter kwin-x11 kwin-style-breeze xfwm4 dbus-daemon \
                     weston qt6-wayland libx11-dev libxtst-dev libxrandr-dev desktop-file-utils
# The sound-server tests: a PulseAudio client, ALSA's plugin for its
# protocol and the server itself (PulseAudio or PipeWire, chosen by deps).
DEBS_SOUND_TESTS = pulseaudio-utils libasound2-plugins
# The Debian package and its checks: shared-library dependencies, lintian,
# the AppStream validator and man to render the manual pages.
DEBS_PACKAGE = dpkg-dev lintian appstream man-db
DEBS_BENCH = libbenchmark-dev libsdl2-dev libpixman-1-dev
DEBS = $(DEBS_BUILD) $(DEBS_SOUND) $(DEBS_TESTS) $(DEBS_DESKTOP_TESTS) \
       $(DEBS_SOUND_TESTS) $(DEBS_PACKAGE) $(DEBS_BENCH)

.PHONY: all deps test-deps build test test-asan test-arm64 run install package bench soak fuzz pictures clean

all: build

# Installs what is missing and never removes or replaces an installed
# package; with DEPS_SOUND_SERVER set, also a sound server for the tests
# unless the machine has one (setup/install_debs.sh says which and why).
DEPS_SOUND_SERVER ?= yes
deps:
	@setup/install_debs.sh $(if $(DEPS_SOUND_SERVER),--sound-server) $(DEBS)

# deps on three other machines (a PipeWire desktop, a PulseAudio one, one
# with neither), simulated against copies of this one's package database:
# what it would install, and that it refuses removals. A few minutes.
test-deps: deps
	python3 tests/setup/install_debs_test.py setup/install_debs.sh $(DEBS_SOUND_TESTS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLEND_SANITIZE=ON -DBLEND_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

# The compositor and its tests cross-built for arm64 and run under qemu,
# every ARM vector target included. Only this target adds the arm64
# architecture to the machine's packages; `deps` stays native.
BUILD_ARM64 ?= build-arm64
DEBS_ARM64 = g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64 libgtest-dev:arm64
test-arm64:
	@dpkg --print-foreign-architectures | grep -qx arm64 || { \
	  SUDO=""; [ "$$(id -u)" -eq 0 ] || SUDO=sudo; \
	  echo "Adding the arm64 architecture"; $$SUDO dpkg --add-architecture arm64; }
	@$(MAKE) --no-print-directory deps DEBS="$(DEBS_ARM64)" DEPS_SOUND_SERVER=
	cmake -S arm64 -B $(BUILD_ARM64) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/arm64/toolchain.cmake
	cmake --build $(BUILD_ARM64) -j $(JOBS)
	ctest --test-dir $(BUILD_ARM64) --output-on-failure -j $(JOBS)

# A week of the window's life in simulated time (roughly a quarter of an hour).
soak: build
	$(BUILD)/bin/window_soak --days 7

# libFuzzer targets, built with clang: each runs FUZZ_SECONDS in turn.
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz: deps
	@$(MAKE) --no-print-directory deps DEBS="clang libclang-rt-14-dev" DEPS_SOUND_SERVER=
	BUILD_FUZZ=$(BUILD_FUZZ) JOBS=$(JOBS) fuzz/run.sh $(FUZZ_SECONDS)

run: build
	$(BUILD)/bin/blenddemo

# The programs, the desktop entry and the icons under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the programs: $(BUILD)/blenddemo_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# Medians of five repetitions, then the table with ratios and speed goals;
# fails when a goal is missed.
bench: build
	@mkdir -p $(BUILD)/bench
	$(BUILD)/bin/compositing_bench --benchmark_out=$(BUILD)/bench/compositing.json \
	  --benchmark_out_format=json --benchmark_repetitions=5 \
	  --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true
	python3 bench/report_table.py $(BUILD)/bench/compositing.json

pictures: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pictures

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_ARM64)
