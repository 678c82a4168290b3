#!/usr/bin/env python3
"""The built manual page lists exactly the options of --help, and the check
that says so notices a page that has fallen behind."""
import os
import subprocess
import sys
import tempfile

manpage_py, exe, page = sys.argv[1:4]


def check(path):
    return subprocess.run([sys.executable, manpage_py, "--exe", exe, "--check", path], capture_output=True, text=True)


failures = []
result = check(page)
if result.returncode != 0:
    failures.append("the built page does not match --help:\n" + result.stdout + result.stderr)

with open(page, encoding="utf-8") as f:
    text = f.read()
lines = text.splitlines()
options = lines.index(".SH OPTIONS")
first = lines.index(".TP", options)
stale_pages = {
    "an option left out": lines[:first] + lines[first + 3:],
    "a description changed": lines[:first + 2] + ["something else"] + lines[first + 3:],
    "an option added": lines[:first] + [".TP", "\\fB\\-\\-nothing\\fR", "does nothing"] + lines[first:],
    "no options section": [l for l in lines if l != ".SH OPTIONS"],
}
with tempfile.TemporaryDirectory() as tmp:
    for what, stale in stale_pages.items():
        path = os.path.join(tmp, "stale.6")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(stale) + "\n")
        if check(path).returncode == 0:
            failures.append("a page with %s passed the check" % what)

for line in (".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH FILES"):
    if line not in lines:
        failures.append("the page has no %s" % line)
if not lines[0].startswith('.TH MARROWDEEP 6 '):
    failures.append("the page is not in section 6: " + lines[0])

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
