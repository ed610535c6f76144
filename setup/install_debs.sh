#!/bin/sh
# install_debs.sh [--simulate] [--sound-server] PACKAGE...
#
# Installs the named Debian packages that are missing, and never removes or
# replaces an installed one: when a package cannot go in without that, it
# changes nothing, names the packages in the way and says what to do. The
# lists name everything a command needs, so what the packages merely
# recommend is left out.
#
# --sound-server also makes sure the machine has a sound server the tests
# can start privately: PulseAudio, or PipeWire's PulseAudio front
# (pipewire-pulse) with its session manager and a session bus. A machine
# with one keeps it. A machine with neither gets PipeWire, Debian 12's
# default sound server, which conflicts with no package a Debian desktop
# brings (pulseaudio conflicts with pipewire-alsa); PulseAudio when PipeWire
# cannot go in without a removal.
#
# --simulate changes nothing: it says what it would install. With
# DPKG_ADMINDIR and APT_CONFIG (Dir::State::status) pointing at another
# package database it tells what would happen on another machine.
set -eu

installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed'
}

# The packages of "$@" that are not installed.
missing_of() {
    for p in "$@"; do installed "$p" || printf ' %s' "$p"; done
}

# The packages that installing "$@" would remove (a conflict replaces them);
# "(apt cannot install ...)" when apt finds no way at all.
removals() {
    if plan=$(apt-get -s -qq --no-install-recommends install "$@" 2>&1); then
        printf '%s\n' "$plan" | sed -n 's/^Remv \([^ ]*\).*/\1/p' | tr '\n' ' '
    else
        printf '(apt cannot install %s: %s) ' "$*" "$(printf '%s\n' "$plan" | grep -v '^ *$' | tr '\n' ' ')"
    fi
}

simulate=0
if [ "${1:-}" = --simulate ]; then
    simulate=1
    shift
fi
sound_server=0
if [ "${1:-}" = --sound-server ]; then
    sound_server=1
    shift
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=0
update() {
    if [ "$updated" -eq 1 ] || [ "$simulate" -eq 1 ]; then return; fi
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    updated=1
}

missing=$(missing_of "$@")

if [ "$sound_server" -eq 1 ]; then
    pipewire="pipewire-pulse wireplumber dbus-daemon"
    if installed pulseaudio; then
        server=""
    elif installed pipewire-pulse; then
        server=$(missing_of $pipewire)
    else
        update
        if [ -z "$(removals $pipewire)" ]; then
            server=$(missing_of $pipewire)
            echo "No sound server for the tests: installing PipeWire's ($server), Debian 12's default."
        elif [ -z "$(removals pulseaudio)" ]; then
            server=" pulseaudio"
            echo "No sound server for the tests, and PipeWire's would remove $(removals $pipewire): installing pulseaudio."
        else
            echo "make deps: the tests need a sound server, and none can be installed without removing a package:" >&2
            echo "  PipeWire's ($pipewire) would remove: $(removals $pipewire)" >&2
            echo "  pulseaudio would remove: $(removals pulseaudio)" >&2
            echo "Nothing was changed. Install one of them yourself if you choose to, then run make again." >&2
            exit 1
        fi
    fi
    missing="$missing$server"
fi

[ -n "$missing" ] || exit 0
update
in_the_way=$(removals $missing)
if [ -n "$in_the_way" ]; then
    echo "make deps: installing the missing packages would remove installed ones: $in_the_way" >&2
    for p in $missing; do
        gone=$(removals "$p")
        [ -z "$gone" ] || echo "  $p would remove: $gone" >&2
    done
    echo "Nothing was changed. Either keep them (what needs$missing cannot be built or tested here)," >&2
    echo "or let apt replace them yourself: ${sudo:+sudo }apt-get install$missing; then run make again." >&2
    exit 1
fi
echo "Installing:$missing"
[ "$simulate" -eq 0 ] || exit 0
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-remove --no-install-recommends $missing
