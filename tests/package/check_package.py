#!/usr/bin/env python3
"""check_package.py FOLDER: the source and binary packages that make
package left in FOLDER, judged as a distribution's reviewer would.

- the binary package holds exactly the files a user should get;
- its fields: maintainer, homepage, section, the libraries it depends on
  (from the programs, by dpkg-shlibdeps), qt6-wayland recommended;
- lintian --pedantic on the source and the binary package shows nothing
  (every tag is fixed or overridden with its reason in debian/);
- hardening-check passes for both programs;
- the AppStream description and the desktop entry validate;
- each manual page renders without a warning, has the usual sections and
  describes every option the program's --help lists;
- the packaged programs answer --help and --version with no display.

Exit status 0 when all holds; otherwise every failure is listed.
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

PROGRAMS = ["blenddemo", "playwave"]
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
# The application id: the domain part is a placeholder (example.org).
APP_ID = "org.example.blenddemo"

failures = []


def fail(text):
    failures.append(text)


def run(*cmd, env=None):
    result = subprocess.run(list(cmd), capture_output=True, text=True, env=env)
    return result.returncode, result.stdout, result.stderr


def one(folder, pattern):
    found = glob.glob(os.path.join(folder, pattern))
    if len(found) != 1:
        sys.exit("check_package: expected one %s in %s, found %s" % (pattern, folder, found))
    return found[0]


def expected_files():
    files = {"usr/bin/" + p for p in PROGRAMS}
    files |= {"usr/share/man/man1/%s.1.gz" % p for p in PROGRAMS}
    files |= {"usr/share/applications/%s.desktop" % APP_ID,
              "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
              "usr/share/doc/blenddemo/copyright",
              "usr/share/doc/blenddemo/changelog.gz",
              "usr/share/lintian/overrides/blenddemo",
              "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID}
    files |= {"usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES}
    return files


def check_contents(deb):
    _, out, _ = run("dpkg-deb", "-c", deb)
    listed = {line.split()[-1][2:] for line in out.splitlines() if not line.startswith("d")}
    for path in sorted(expected_files() - listed):
        fail("not in the package: " + path)
    for path in sorted(listed - expected_files()):
        fail("in the package unasked: " + path)


def check_fields(deb, version):
    _, out, _ = run("dpkg-deb", "-f", deb)
    fields = dict(re.findall(r"^([A-Za-z-]+): (.*)$", out, re.M))
    wanted = {
        "Package": r"blenddemo$",
        "Version": re.escape(version) + "$",
        "Maintainer": r"[^<]+ <[^@>]+@[^>]+>$",
        "Homepage": r"https://",
        "Section": r"graphics$",
        "Depends": r"libqt6widgets6.*|.*libsndfile1",
        "Recommends": r"(.*, )?qt6-wayland(,|$)",
    }
    for name, pattern in wanted.items():
        if not re.match(pattern, fields.get(name, "")):
            fail("field %s: %r does not match %s" % (name, fields.get(name), pattern))
    for library in ("libqt6widgets6", "libsndfile1", "libasound2", "libjpeg62-turbo"):
        if library not in fields.get("Depends", ""):
            fail("Depends lacks %s: %s" % (library, fields.get("Depends")))
    # Highway comes in as headers only: loading its shared library would
    # cost every start its timer calibration (platform/simd_runtime.cpp).
    if "libhwy" in fields.get("Depends", ""):
        fail("Depends names Highway's shared library: %s" % fields.get("Depends"))


def check_lintian(changes):
    # Every tag shown counts, informational and pedantic ones included;
    # overridden tags are not shown.
    status, out, err = run("lintian", "--pedantic", "--display-info", "--display-experimental",
                           "--fail-on", "error,warning,info,pedantic,experimental", changes)
    if status != 0 or out.strip():
        fail("lintian --pedantic (%d):\n%s%s" % (status, out, err))


def check_hardening(tree):
    # Control-flow protection is not asked of these programs: Debian 12's C
    # start files (crt1.o, crti.o) carry no CET note, so the linker drops
    # the IBT/SHSTK property from every program linked there, a one-line C
    # program built with -fcf-protection included. The flag is still given
    # (debian/rules), so the code is ready when the toolchain is.
    for program in PROGRAMS:
        status, out, err = run("hardening-check", "--nocfprotection", os.path.join(tree, "usr/bin", program))
        if status != 0:
            fail("hardening-check %s (%d):\n%s%s" % (program, status, out, err))


def check_metadata(tree):
    metainfo = os.path.join(tree, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    status, out, err = run("appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo)
    if status != 0 or re.search(r"^[EWIP]: ", out, re.M):
        fail("appstreamcli validate --pedantic (%d):\n%s%s" % (status, out, err))
    entry = os.path.join(tree, "usr/share/applications/%s.desktop" % APP_ID)
    status, out, err = run("desktop-file-validate", entry)
    if status != 0 or out or err:
        fail("desktop-file-validate (%d):\n%s%s" % (status, out, err))


def no_display_env(folder):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    env["XDG_RUNTIME_DIR"] = folder
    return env


def check_programs_and_pages(tree, version, folder):
    env = no_display_env(folder)
    for program in PROGRAMS:
        path = os.path.join(tree, "usr/bin", program)
        status, help_text, err = run(path, "--help", env=env)
        if status != 0 or not help_text.startswith("usage: " + program):
            fail("%s --help (%d):\n%s%s" % (program, status, help_text, err))
        status, out, err = run(path, "--version", env=env)
        if status != 0 or out != "%s %s\n" % (program, version):
            fail("%s --version (%d): %r %r" % (program, status, out, err))

        page = os.path.join(tree, "usr/share/man/man1/%s.1.gz" % program)
        status, text, err = run("man", "-E", "ascii", "--warnings", "-l", page,
                                env=dict(env, MANWIDTH="80"))
        if status != 0 or err:
            fail("man -l %s.1.gz (%d):\n%s" % (program, status, err))
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"):
            if not re.search(r"^%s$" % section, text, re.M):
                fail("no %s in %s.1" % (section, program))
        if version not in text:
            fail("%s.1 does not give the version %s" % (program, version))
        options = re.search(r"^OPTIONS\n(.*?)^[A-Z][A-Z ]+$", text, re.M | re.S)
        options = options.group(1) if options else ""
        listed = re.findall(r"^  (-[^ ]+(?:, -[^ ]+)*)", help_text, re.M)
        if not listed:
            fail("no options in %s --help" % program)
        for spelled in listed:
            for option in re.findall(r"-[-a-z]+", spelled):
                if not re.search(r"^ {7}(.*, )?%s([ ,].*)?$" % re.escape(option), options, re.M):
                    fail("%s.1 does not describe %s" % (program, option))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    deb = one(folder, "blenddemo_*.deb")
    changes = one(folder, "blenddemo_*.changes")
    one(folder, "blenddemo_*.dsc")
    version = re.match(r"blenddemo_([^_]+)_", os.path.basename(deb)).group(1)
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        status, _, err = run("dpkg-deb", "-x", deb, tree)
        if status != 0:
            sys.exit("dpkg-deb -x: " + err)
        check_contents(deb)
        check_fields(deb, version)
        check_hardening(tree)
        check_metadata(tree)
        check_programs_and_pages(tree, version, work)
        check_lintian(changes)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        print("check_package: %d failure(s)" % len(failures), file=sys.stderr)
        return 1
    print("check_package: %s %s is as expected" % (os.path.basename(deb), version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
