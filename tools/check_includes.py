#!/usr/bin/env python3
"""Checks that the game's source folders include one another in layers.

    shell -> flow -> services -> ui -> model (world, actors, items) -> core -> platform

Each folder may include its own files and those of the folders to its right:
the flow may include the services, the interface, the model, the core and the
platform; the model only itself, the core and the platform; the core (the
helpers every folder uses: MyUtils, ImagePool, EnumNames) only the platform;
the platform nothing of the game. The model's three folders are one model and
include one another freely. The shell (and src/main.cpp) may include anything.

Usage: check_includes.py SRC_DIR

Prints one line per forbidden include, "file:line: folder -> folder", and
exits with 1 when there is one; prints nothing and exits with 0 otherwise.
"""

import pathlib
import re
import sys

MODEL = {"world", "actors", "items"}

# What each folder may include besides itself; None for anything.
ALLOWED = {
    "shell": None,
    "flow": {"services", "ui", "core", "platform"} | MODEL,
    "services": {"ui", "core", "platform"} | MODEL,
    "ui": {"core", "platform"} | MODEL,
    "world": {"core", "platform"} | MODEL,
    "actors": {"core", "platform"} | MODEL,
    "items": {"core", "platform"} | MODEL,
    "core": {"platform"},
    "platform": set(),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    """The layer a path under src/ belongs to ("shell" for files at the top)."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[0] if len(parts) > 1 else "shell"


def forbidden(source, target):
    """Why `source` (a path under src/) may not include `target`, or None."""
    src_folder, dst_folder = folder_of(source), folder_of(target)
    allowed = ALLOWED.get(src_folder)
    if allowed is None or src_folder == dst_folder or dst_folder in allowed:
        return None
    return f"{src_folder} -> {dst_folder}"


def resolve(including, name):
    """The included file's path under src/: as written, or next to the includer."""
    if "/" in name:
        return pathlib.PurePosixPath(name).as_posix()
    return (pathlib.PurePosixPath(including).parent / name).as_posix()


def check(src_dir):
    problems = []
    files = sorted(p for p in src_dir.rglob("*") if p.suffix in {".h", ".hpp", ".cpp", ".cc"})
    for path in files:
        relative = path.relative_to(src_dir).as_posix()
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                why = forbidden(relative, resolve(relative, match.group(1)))
                if why:
                    problems.append(f"src/{relative}:{number}: {why}")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: check_includes.py SRC_DIR", file=sys.stderr)
        return 2
    src_dir = pathlib.Path(argv[1])
    if not src_dir.is_dir():
        print(f"check_includes.py: {src_dir} is not a folder", file=sys.stderr)
        return 2
    problems = check(src_dir)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
