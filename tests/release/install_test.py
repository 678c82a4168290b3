#!/usr/bin/env python3
"""Installs the build into a scratch prefix, checks what arrived, then
uninstalls and checks that exactly the installed files and the folders the
install created are gone, and nothing that was there before.

The build's own install notes (install_manifest.txt and the list of created
folders) are kept aside and put back, so a real install of this build can
still be uninstalled after the tests ran."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1])
notes = ["install_manifest.txt", "install_created_dirs.txt"]
APP_ID = "org.marrowdeep.Marrowdeep"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
failures = []


def fail(message):
    failures.append(message)


def tree(root):
    """Every file and folder under root, as paths relative to it."""
    found = set()
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            found.add(os.path.relpath(os.path.join(dirpath, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def check_installed(prefix):
    expected = ["bin/marrowdeep", "share/applications/%s.desktop" % APP_ID, "share/metainfo/%s.metainfo.xml" % APP_ID,
                "share/man/man6/marrowdeep.6.gz", "share/doc/marrowdeep/LICENSE", "share/doc/marrowdeep/CREDITS",
                "share/doc/marrowdeep/copyright", "share/doc/marrowdeep/changelog.gz"]
    expected += ["share/icons/hicolor/%dx%d/apps/marrowdeep.png" % (s, s) for s in ICON_SIZES]
    for rel in expected:
        if not os.path.isfile(os.path.join(prefix, rel)):
            fail("not installed: " + rel)
    if not os.access(os.path.join(prefix, "bin/marrowdeep"), os.X_OK):
        fail("bin/marrowdeep is not executable")
    for s in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/marrowdeep.png" % (s, s))
        if os.path.isfile(path) and png_size(path) != (s, s):
            fail("%s is %s, not a %dx%d PNG" % (path, png_size(path), s, s))
    desktop = os.path.join(prefix, "share/applications/%s.desktop" % APP_ID)
    if os.path.isfile(desktop):
        entries = dict(l.split("=", 1) for l in open(desktop, encoding="utf-8") if "=" in l)
        if entries.get("Exec", "").split()[:1] != ["marrowdeep"]:
            fail("the menu entry does not start marrowdeep: Exec=" + entries.get("Exec", ""))
        if entries.get("Icon", "").strip() != "marrowdeep":
            fail("the menu entry names another icon: Icon=" + entries.get("Icon", ""))
        if shutil.which("desktop-file-validate"):
            r = run(["desktop-file-validate", desktop])
            if r.returncode != 0 or r.stdout.strip():
                fail("desktop-file-validate: " + r.stdout + r.stderr)
    metainfo = os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % APP_ID)
    if os.path.isfile(metainfo):
        text = open(metainfo, encoding="utf-8").read()
        if '<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID not in text:
            fail("the metainfo does not launch the installed menu entry")
        if "@" in text:
            fail("the metainfo still holds a template placeholder")
        if shutil.which("appstreamcli"):
            r = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
            if r.returncode != 0:
                fail("appstreamcli validate: " + r.stdout + r.stderr)


def main():
    saved = tempfile.mkdtemp(prefix="md-notes-")
    for n in notes:
        if os.path.exists(os.path.join(build, n)):
            shutil.move(os.path.join(build, n), os.path.join(saved, n))
    scratch = tempfile.mkdtemp(prefix="md-install-")
    try:
        prefix = os.path.join(scratch, "usr")
        # Folders and a file of someone else's that were there before: they stay.
        os.makedirs(os.path.join(prefix, "share/applications"))
        with open(os.path.join(prefix, "share/applications/other.desktop"), "w") as f:
            f.write("[Desktop Entry]\n")
        before = tree(scratch)

        r = run(["cmake", "--install", build, "--prefix", prefix])
        if r.returncode != 0:
            fail("cmake --install failed:\n" + r.stdout + r.stderr)
            return
        check_installed(prefix)

        manifest = [l.strip() for l in open(os.path.join(build, "install_manifest.txt")) if l.strip()]
        added_files = {os.path.join(scratch, p) for p in tree(scratch) - before
                       if not os.path.isdir(os.path.join(scratch, p))}
        if set(manifest) != added_files:
            fail("the manifest is not what arrived: only listed %s, only arrived %s" %
                 (sorted(set(manifest) - added_files), sorted(added_files - set(manifest))))

        r = run(["cmake", "-P", os.path.join(build, "cmake_uninstall.cmake")])
        if r.returncode != 0:
            fail("uninstall failed:\n" + r.stdout + r.stderr)
        after = tree(scratch)
        if after != before:
            fail("uninstall left %s and took %s" % (sorted(after - before), sorted(before - after)))
        for n in notes:
            if os.path.exists(os.path.join(build, n)):
                fail("uninstall kept its note " + n)

        # Uninstalling twice is an error with a message, not a crash or a silent success.
        r = run(["cmake", "-P", os.path.join(build, "cmake_uninstall.cmake")])
        if r.returncode == 0 or "Nothing to uninstall" not in r.stderr:
            fail("a second uninstall did not say there is nothing to uninstall: " + r.stderr)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        for n in notes:
            if os.path.exists(os.path.join(build, n)):
                os.remove(os.path.join(build, n))
            if os.path.exists(os.path.join(saved, n)):
                shutil.move(os.path.join(saved, n), os.path.join(build, n))
        shutil.rmtree(saved, ignore_errors=True)


main()
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
