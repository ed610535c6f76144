#!/usr/bin/env python3
"""setup/install_debs.sh on other machines: what it would install, and
that it refuses any removal.

Each machine is this one's dpkg database with packages taken out (with
what depends on them) and put in (with what they need), so apt's own
resolver answers; the script runs with --simulate and changes nothing.

Each apt run reads the whole package database, a few seconds each: this
is a make target of its own (make test-deps), not part of make test.

Usage: install_debs_test.py SCRIPT PACKAGE...  (packages deps asks for besides
the server: the sound tests' own, which a server must not push out)
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
DEBS = []


def apt_plan(status_dir, args):
    """Package names of apt-get -s's Inst and Remv lines."""
    env = dict(os.environ, APT_CONFIG=os.path.join(status_dir, "apt.conf")) if status_dir else None
    out = subprocess.run(["apt-get", "-s", "-qq", "--no-install-recommends"] + args, env=env,
                         capture_output=True, text=True).stdout
    return (re.findall(r"^Inst (\S+)", out, re.M), re.findall(r"^Remv (\S+)", out, re.M))


ARCHIVE_FIELDS = ("Filename:", "Size:", "MD5sum:", "SHA1:", "SHA256:", "Description-md5:")


def records(packages):
    """The first apt-cache record of each package, marked installed."""
    out = subprocess.run(["apt-cache", "show"] + packages, capture_output=True, text=True,
                         check=True).stdout.strip().split("\n\n")
    first = {}
    for r in out:
        # Where the archive keeps the file has no place in a status file.
        lines = [l for l in r.split("\n") if not l.startswith(ARCHIVE_FIELDS)]
        first.setdefault(lines[0], "\n".join(lines[:1] + ["Status: install ok installed"] + lines[1:]))
    return list(first.values())


class Machine:
    """A dpkg database: this machine's, less `without`, plus `with_`."""

    def __init__(self, folder, without=(), with_=()):
        self.dir = folder
        os.makedirs(os.path.join(folder, "updates"))
        with open("/var/lib/dpkg/status") as f:
            stanzas = f.read().strip().split("\n\n")
        gone = set(apt_plan(None, ["remove"] + list(without))[1]) if without else set()
        stanzas = [s for s in stanzas if s.split("\n", 1)[0].split(": ", 1)[1] not in gone]
        self._write(stanzas)
        added = apt_plan(self.dir, ["install"] + list(with_))[0] if with_ else []
        if added:
            self._write(stanzas + records(added))

    def _write(self, stanzas):
        with open(os.path.join(self.dir, "status"), "w") as f:
            f.write("\n\n".join(stanzas) + "\n")
        with open(os.path.join(self.dir, "apt.conf"), "w") as f:
            f.write('Dir::State::status "%s/status";\n' % self.dir)

    def has(self, package):
        """Whether the package is installed on this machine."""
        with open(os.path.join(self.dir, "status")) as f:
            return re.search(r"^Package: %s\nStatus: install ok installed$" % re.escape(package),
                             f.read(), re.M) is not None

    def deps(self, *packages):
        env = dict(os.environ, DPKG_ADMINDIR=self.dir, APT_CONFIG=os.path.join(self.dir, "apt.conf"))
        return subprocess.run(["sh", SCRIPT, "--simulate", "--sound-server"] + DEBS + list(packages),
                              env=env, capture_output=True, text=True)


PULSEAUDIO = ["pulseaudio"]
PIPEWIRE = ["pipewire-pulse", "pipewire-alsa", "wireplumber"]


MACHINES = {
    "PipeWire desktop": (PULSEAUDIO, PIPEWIRE),
    "PulseAudio desktop": (["pipewire-pulse", "pipewire-alsa", "wireplumber"], PULSEAUDIO),
    "no sound server": (PULSEAUDIO + ["pipewire-pulse", "pipewire-alsa", "wireplumber"], []),
}


class InstallDebs(unittest.TestCase):
    # (machine, extra packages asked for, exit status, must install, must not
    # install, named on stderr). "Must not install" names only packages the
    # machine lacks: one it has is never listed, and the check could not fail.
    CASES = [
        ("PipeWire desktop", [], 0, [], ["pulseaudio"], []),
        ("PulseAudio desktop", [], 0, [], ["pipewire-pulse", "wireplumber"], []),
        ("no sound server", [], 0, ["pipewire-pulse", "wireplumber"], ["pulseaudio"], []),
        # What deps asked for before: pulseaudio would replace pipewire-alsa.
        ("PipeWire desktop", ["pulseaudio"], 1, [], [], ["pipewire-alsa"]),
        ("PulseAudio desktop", ["pipewire-alsa"], 1, [], [], ["pulseaudio"]),
    ]

    def test_cases(self):
        with tempfile.TemporaryDirectory() as folder:
            machines = {name: Machine(os.path.join(folder, str(i)), *packages)
                        for i, (name, packages) in enumerate(MACHINES.items())}
            for name, extra, status, installs, not_installs, named in self.CASES:
                with self.subTest(name=name, extra=extra):
                    result = machines[name].deps(*extra)
                    said = result.stdout + result.stderr
                    self.assertEqual(result.returncode, status, said)
                    listed = re.search(r"^Installing:(.*)$", result.stdout, re.M)
                    listed = listed.group(1).split() if listed else []
                    for p in installs:
                        self.assertIn(p, listed, said)
                    for p in not_installs:
                        self.assertFalse(machines[name].has(p),
                                         "%s is on the %s already: this check cannot fail" % (p, name))
                        self.assertNotIn(p, listed, said)
                    for p in named:
                        self.assertIn(p, result.stderr, said)
                    if status != 0:
                        self.assertNotIn("Installing", result.stdout, said)


if __name__ == "__main__":
    SCRIPT, DEBS = sys.argv[1], sys.argv[2:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
