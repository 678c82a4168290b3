#!/usr/bin/env python3
"""The manual page of the game, written from the text of `marrowdeep --help`.

  manpage.py --exe build/marrowdeep --version 0.1.0 --out build/man/marrowdeep.6
  manpage.py --exe build/marrowdeep --check build/man/marrowdeep.6

The help text is the one source: its first line is the synopsis, the paragraph
after it the description, and each "  --option VALUE   what it does" line under
"Options:" one entry of OPTIONS. --check reads a page back and fails when its
options differ from what the executable prints now.
"""
import argparse
import re
import subprocess
import sys

OPTION_LINE = re.compile(r"^  (-\S+(?: [A-Z]\S*| \[[A-Z]+\])?)\s{2,}(\S.*)$")
CONTINUATION = re.compile(r"^\s{4,}(\S.*)$")


def parse_help(text):
    """(synopsis, description paragraphs, [(option, description)]) of a help text."""
    lines = text.splitlines()
    if not lines or not lines[0].startswith("Usage: "):
        raise ValueError("the help text does not start with 'Usage: '")
    synopsis = lines[0][len("Usage: "):].strip()
    description, options, in_options, paragraph = [], [], False, []
    for line in lines[1:]:
        if line.strip() == "Options:":
            in_options = True
            continue
        if not in_options:
            if line.strip():
                paragraph.append(line.strip())
            elif paragraph:
                description.append(" ".join(paragraph))
                paragraph = []
            continue
        if not line.strip():
            continue
        m = OPTION_LINE.match(line)
        if m:
            options.append((m.group(1), m.group(2).strip()))
            continue
        m = CONTINUATION.match(line)
        if m and options:
            name, text_so_far = options[-1]
            options[-1] = (name, text_so_far + " " + m.group(1).strip())
            continue
        raise ValueError("cannot read this help line: %r" % line)
    if paragraph:
        description.append(" ".join(paragraph))
    if not options:
        raise ValueError("the help text lists no options")
    return synopsis, description, options


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def option_head(spec):
    """`--ticks N` as bold option and italic value."""
    name, _, value = spec.partition(" ")
    head = "\\fB" + escape(name) + "\\fR"
    if value:
        if value.startswith("["):
            head += " [\\fI" + escape(value.strip("[]")) + "\\fR]"
        else:
            head += " \\fI" + escape(value) + "\\fR"
    return head


def render(help_text, version):
    synopsis, description, options = parse_help(help_text)
    program, _, args = synopsis.partition(" ")
    summary = description[0].split(":")[0].rstrip(".") if description else program
    summary = summary[:1].lower() + summary[1:]
    out = [
        '.TH %s 6 "" "%s %s" "Games"' % (program.upper(), program, version),
        ".SH NAME",
        "%s \\- %s" % (program, escape(summary)),
        ".SH SYNOPSIS",
        "\\fB%s\\fR %s" % (program, escape(args).replace("[options]", "[\\fIoptions\\fR]")),
        ".SH DESCRIPTION",
    ]
    for i, paragraph in enumerate(description):
        if i:
            out.append(".PP")
        out.append(escape(paragraph))
    out.append(".SH OPTIONS")
    for spec, text in options:
        out += [".TP", option_head(spec), escape(text)]
    out += [
        ".SH FILES",
        ".TP",
        "\\fI$XDG_DATA_HOME/marrowdeep/\\fR (or \\fI~/.local/share/marrowdeep/\\fR)",
        "The data folder: the saved game, the window's size and place (\\fIwindow.json\\fR) and the screenshots "
        "taken with F12.",
        ".SH KEYS",
        ".TP",
        "\\fBF11\\fR",
        "full screen on and off",
        ".TP",
        "\\fBF12\\fR",
        "a screenshot into the data folder",
    ]
    return "\n".join(out) + "\n"


def unescape(text):
    text = re.sub(r"\\f[BIR]", "", text)
    text = text.replace("\\&", "").replace("\\-", "-").replace("\\e", "\\")
    return text


def options_of_page(page):
    """The [(option, description)] of a page written by render()."""
    lines = page.splitlines()
    try:
        start = lines.index(".SH OPTIONS")
    except ValueError:
        raise ValueError("the page has no OPTIONS section")
    options, i = [], start + 1
    while i < len(lines) and not lines[i].startswith(".SH"):
        if lines[i] == ".TP" and i + 2 < len(lines):
            options.append((unescape(lines[i + 1]), unescape(lines[i + 2])))
            i += 3
        else:
            i += 1
    return options


def help_of(exe):
    result = subprocess.run([exe, "--help"], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise ValueError("%s --help failed with code %d: %s" % (exe, result.returncode, result.stderr.strip()))
    return result.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--version", default="")
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--out")
    group.add_argument("--check")
    args = ap.parse_args()
    try:
        help_text = help_of(args.exe)
        if args.out:
            with open(args.out, "w", encoding="utf-8") as f:
                f.write(render(help_text, args.version))
            return 0
        with open(args.check, encoding="utf-8") as f:
            page = f.read()
        want = [(spec.replace("[", "").replace("]", ""), text) for spec, text in parse_help(help_text)[2]]
        have = [(spec.replace("[", "").replace("]", ""), text) for spec, text in options_of_page(page)]
        if want != have:
            missing = [o for o in want if o not in have]
            extra = [o for o in have if o not in want]
            print("%s does not match `%s --help`" % (args.check, args.exe), file=sys.stderr)
            for o in missing:
                print("  only in --help: %s  %s" % o, file=sys.stderr)
            for o in extra:
                print("  only in the page: %s  %s" % o, file=sys.stderr)
            if not missing and not extra:
                print("  the options are in another order", file=sys.stderr)
            return 1
        print("%s lists the %d options of --help" % (args.check, len(want)))
        return 0
    except (OSError, ValueError, subprocess.SubprocessError) as e:
        print("manpage.py: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
