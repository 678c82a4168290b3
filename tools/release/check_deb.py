#!/usr/bin/env python3
"""Checks a built package without installing it: its control fields, its file
list, and the executable and menu entry unpacked into a scratch root.

  check_deb.py build/marrowdeep_0.1.0_amd64.deb
"""
import os
import shutil
import subprocess
import sys
import tempfile

APP_ID = "org.marrowdeep.Marrowdeep"


def out(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=300)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_deb.py PACKAGE.deb")
    deb = sys.argv[1]
    problems = []
    fields = {}
    for line in out(["dpkg-deb", "-f", deb]).stdout.splitlines():
        if ":" in line and not line.startswith(" "):
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    for lib in ("libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libstdc++6", "libc6"):
        if lib not in fields.get("Depends", ""):
            problems.append("Depends does not name " + lib)
    files = out(["dpkg-deb", "-c", deb]).stdout
    for path in ("./usr/games/marrowdeep", "./usr/share/applications/%s.desktop" % APP_ID,
                 "./usr/share/metainfo/%s.metainfo.xml" % APP_ID, "./usr/share/man/man6/marrowdeep.6.gz",
                 "./usr/share/doc/marrowdeep/copyright", "./usr/share/doc/marrowdeep/changelog.gz",
                 "./usr/share/icons/hicolor/48x48/apps/marrowdeep.png"):
        if path not in files:
            problems.append("the package holds no " + path)
    root = tempfile.mkdtemp(prefix="md-deb-")
    try:
        r = out(["dpkg-deb", "-x", deb, root])
        if r.returncode != 0:
            problems.append("cannot unpack: " + r.stderr)
        exe = os.path.join(root, "usr/games/marrowdeep")
        r = out([exe, "--version"])
        if r.returncode != 0 or not r.stdout.startswith("marrowdeep "):
            problems.append("the packaged executable does not start: " + r.stdout + r.stderr)
        r = out([exe, "--check-data"])
        if r.returncode != 0:
            problems.append("the packaged executable's data check fails: " + r.stdout + r.stderr)
        desktop = os.path.join(root, "usr/share/applications/%s.desktop" % APP_ID)
        if shutil.which("desktop-file-validate") and os.path.exists(desktop):
            r = out(["desktop-file-validate", desktop])
            if r.returncode != 0 or r.stdout.strip():
                problems.append("desktop-file-validate: " + r.stdout)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if shutil.which("lintian"):
        r = out(["lintian", "--suppress-tags", "running-with-root-privileges", deb])
        remarks = [l for l in r.stdout.splitlines() if l[:2] in ("E:", "W:")]
        problems += ["lintian: " + l for l in remarks]
    for p in problems:
        print("check_deb.py:", p, file=sys.stderr)
    if problems:
        return 1
    print("check_deb.py: %s: %s %s, Depends: %s" % (deb, fields.get("Package"), fields.get("Version"),
                                                     fields.get("Depends")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
