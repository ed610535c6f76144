# The only entry points: every target installs what it needs first.
BUILD     ?= build
BUILD_ASAN ?= build-asan
JOBS      ?= $(shell nproc)

# Debian 12 packages, grouped by the command that needs them: each command
# installs its own group and those of the commands it stands on.
# make run: building and running the programs.
DEBS_BUILD = cmake g++ make pkgconf git python3 qt6-base-dev libhwy-dev libjpeg-dev libx11-dev libxcb1-dev
DEBS_SOUND = libsndfile1-dev libasound2-dev
DEBS_RUN = $(DEBS_BUILD) $(DEBS_SOUND)
# make test, besides those: GoogleTest and the validators the install test runs.
DEBS_TESTS = libgtest-dev libgmock-dev appstream
# The tests that run the programs on real displays: X servers (Xvfb, and
# Xorg's dummy driver for real RandR outputs: two monitors, a screen that
# changes size, set with xrandr), the window managers of the common desktops
# (openbox, metacity, GNOME's mutter, KDE's kwin with its decoration style,
# Xfce's xfwm4) and the session bus the last three want, Wayland compositors
# (weston, mutter, and sway, which tiles) with Qt's Wayland plugin, XTest
# for input, RandR to read the monitors, and the desktop-entry checker for
# the install test. Then more desktops: fluxbox (with hsetroot, the
# wallpaper setter it recommends; without one it opens a message window at
# start), icewm, awesome, the tilers i3 (its bar's status from i3status),
# bspwm and herbstluftwm, MATE's marco and Cinnamon's muffin with the
# settings schemas without which they abort (MATE's with its themes),
# the picom compositor, and kwin on Wayland with Xwayland.
DEBS_DESKTOP_TESTS = xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils \
                     openbox metacity mutter kwin-x11 kwin-style-breeze xfwm4 dbus-daemon \
                     weston sway qt6-wayland libx11-dev libxtst-dev libxrandr-dev desktop-file-utils \
                     fluxbox hsetroot icewm awesome i3-wm i3status bspwm herbstluftwm \
                     marco mate-settings-daemon-common mate-themes muffin cinnamon-settings-daemon \
                     picom kwin-wayland xwayland
# The sound-server tests: a PulseAudio client, ALSA's plugin for its
# protocol and the server itself (PulseAudio or PipeWire, chosen by deps).
DEBS_SOUND_TESTS = pulseaudio-utils libasound2-plugins
DEBS_TEST = $(DEBS_RUN) $(DEBS_TESTS) $(DEBS_DESKTOP_TESTS) $(DEBS_SOUND_TESTS)
# make package: Debian's package tools (build-essential, which every
# package build assumes, included) and the checks the package passes
# (lintian, hardening-check from devscripts, the AppStream and desktop-entry
# validators, man to render the manual pages).
DEBS_PACKAGE = build-essential dpkg-dev debhelper devscripts lintian appstream desktop-file-utils man-db
# make bench, besides the build's and GoogleTest: Google Benchmark and the
# peers the blend is measured against; for the start-up and running cost,
# an X server, a window manager, XTest and RandR (the desktop tests' desk
# helper, which the benchmark shares) and XCB's Damage extension (to see
# the first frame arrive).
DEBS_BENCH = libbenchmark-dev libsdl2-dev libpixman-1-dev xvfb openbox libx11-dev libxtst-dev libxrandr-dev libxcb-damage0-dev

.PHONY: all deps deps-run test-deps build build-run test test-asan test-arm64 run install package package-check bench soak placement-days fuzz pictures format clean

all: build

# Installs what is missing and never removes or replaces an installed
# package; with DEPS_SOUND_SERVER set, also a sound server for the tests
# unless the machine has one (setup/install_debs.sh says which and why).
DEPS_SOUND_SERVER ?= yes
DEBS ?= $(DEBS_TEST)
deps:
	@setup/install_debs.sh $(if $(DEPS_SOUND_SERVER),--sound-server) $(DEBS)
deps-run:
	@$(MAKE) --no-print-directory deps DEBS="$(DEBS_RUN)" DEPS_SOUND_SERVER=

# deps on three other machines (a PipeWire desktop, a PulseAudio one, one
# with neither), simulated against copies of this one's package database:
# what it would install, and that it refuses removals. A few minutes.
test-deps: deps
	python3 tests/setup/install_debs_test.py setup/install_debs.sh $(DEBS_SOUND_TESTS)

# The first configure builds the programs alone; the tests and the
# benchmarks are switched on by the commands that need them, and stay on.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLEND_TESTS=OFF -DBLEND_BENCH=OFF

# The programs (and whatever an earlier command switched on).
build-run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The programs and their tests.
build: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DBLEND_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLEND_SANITIZE=ON -DBLEND_TESTS=ON -DBLEND_BENCH=OFF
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

# The placement machine's random days at length, on every core: 100 M days
# take about a minute on 15 cores (make test plays 4,000).
PLACEMENT_DAYS ?= 100000000
PLACEMENT_BASE_SEED ?= 20270115
placement-days: build
	tests/placement/run_days.sh $(BUILD)/bin/placement_tests $(PLACEMENT_DAYS) $(PLACEMENT_BASE_SEED) $(JOBS)

# libFuzzer targets, built with clang: each runs FUZZ_SECONDS in turn.
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz: deps
	@$(MAKE) --no-print-directory deps DEBS="clang libclang-rt-14-dev" DEPS_SOUND_SERVER=
	BUILD_FUZZ=$(BUILD_FUZZ) JOBS=$(JOBS) fuzz/run.sh $(FUZZ_SECONDS)

run: build-run
	$(BUILD)/bin/blenddemo

# The programs, the desktop entry and the icons under PREFIX.
PREFIX ?= /usr/local
install: build-run
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian source package and its binary package, built by Debian's own
# tools (dpkg-buildpackage, debhelper) from a copy of the tracked files, so
# the work tree gains no build litter: $(PACKAGE_DIR)/blenddemo_<version>.dsc,
# .tar.xz and blenddemo_<version>_<arch>.deb. The tests are make test's job,
# not the package build's (nocheck).
PACKAGE_DIR ?= $(BUILD)/package
package:
	@$(MAKE) --no-print-directory deps DEBS="$(DEBS_RUN) $(DEBS_PACKAGE)" DEPS_SOUND_SERVER=
	rm -rf $(PACKAGE_DIR) && mkdir -p $(PACKAGE_DIR)/blenddemo
	git ls-files -z | xargs -0 tar -cf - | tar -xf - -C $(PACKAGE_DIR)/blenddemo
	cd $(PACKAGE_DIR)/blenddemo && DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" dpkg-buildpackage -us -uc
	ls $(PACKAGE_DIR)/*.deb

# The package's contents, fields, manual pages and programs, checked with
# lintian, hardening-check and the AppStream and desktop-entry validators.
package-check: package
	python3 tests/package/check_package.py $(PACKAGE_DIR)

# Medians of five repetitions, then the table with ratios and speed goals
# (bench/blend/); then the demo's start-up and running cost (bench/startup/):
# 40 starts beside a bare Qt window, three minutes beside it and Qt alone
# making the demo's screen updates, and the pointer swept over the demo,
# the two floors (the same updates and only the work no design of the scene
# can skip, blended in place or through the blit's own arrays) and Qt alone, 5 x 10 s at 125 Hz at scale 1 and at scale 2 and at
# 1000 Hz at scale 1, each on a desk of its own (STARTUP_BENCH_ARGS="--starts
# N --runs N --seconds S --pointer-runs N --pointer-seconds S" to change
# them). Each table prints its goals beside
# its figures; fails when a goal is missed.
# The benchmarks share the tests' support code (the scene, the blit model,
# the desks), so they build with the tests' packages too, but run none of
# the tests.
bench:
	@$(MAKE) --no-print-directory deps DEBS="$(DEBS_RUN) $(DEBS_TESTS) $(DEBS_BENCH)" DEPS_SOUND_SERVER=
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLEND_TESTS=ON -DBLEND_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target compositing_bench startup_bench repaint_yardstick
	@mkdir -p $(BUILD)/bench
	$(BUILD)/bin/compositing_bench --benchmark_out=$(BUILD)/bench/compositing.json \
	  --benchmark_out_format=json --benchmark_repetitions=5 \
	  --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true
	$(BUILD)/bin/startup_bench $(BUILD)/bin/blenddemo $(BUILD)/bin/bare_window \
	  $(BUILD)/bin/repaint_yardstick $(BUILD)/bin/floor_yardstick \
	  $(BUILD)/bin/blit_floor_yardstick $(BUILD)/bench/startup.json \
	  $(STARTUP_BENCH_ARGS)
	@status=0; python3 bench/blend/report_table.py $(BUILD)/bench/compositing.json || status=1; \
	  echo; python3 bench/startup/startup_report.py $(BUILD)/bench/startup.json || status=1; exit $$status

pictures: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pictures

# The project's C++ files in the house style (.clang-format), in place.
format:
	@$(MAKE) --no-print-directory deps DEBS=clang-format-14 DEPS_SOUND_SERVER=
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_ARM64)
