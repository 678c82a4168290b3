#!/usr/bin/env python3
"""Seeded state dumps of a few whole games, to show that a change of the code
leaves the play exactly as it was.

Each case is a seeded headless game played by a script (a new player through
the lessons; a returning player raiding with auto-raid, taps and gear; a game
past resets that combines, sells and goes deep). Every case dumps its state
at fixed ticks. `--write DIR` keeps the dumps; `--compare DIR` plays the cases
again and prints each dump that differs, key by key, and exits with 1 then.
Timings (`frameMicros`) are left out: they are the machine's, not the game's.

    python3 tools/golden/golden.py build/marrowdeep --write /tmp/golden-before
    ... change the code, build ...
    python3 tools/golden/golden.py build/marrowdeep --compare /tmp/golden-before
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

# A returning player's save past the lessons, made as the pacing tool makes it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "balance"))
from balance import finished_tutorial_save  # noqa: E402

# Keys that hold timings of the machine, not state of the game.
VOLATILE = {"frameMicros"}


def new_player(ticks):
    lines = ["at 1 tap 20 20"]
    for t in range(60, ticks, 45):
        lines.append(f"at {t} tap 400 225")
        if t % 90 == 15:
            lines.append(f"at {t} tapenemy")
        if t % 900 == 15:
            lines.append(f"at {t} press inventory")
            lines.append(f"at {t + 5} dragcell 0 0 120 60 8")
            lines.append(f"at {t + 20} press inventory")
    lines.append(f"at {ticks // 3} door 0")
    return lines


def raider(ticks):
    lines = ["at 1 tap 20 20", "at 30 press autoRaid", "at 31 door 0"]
    for t in range(40, ticks, 20):
        lines.append(f"at {t} tapenemy" if t % 40 == 0 else f"at {t} taphero")
        if t % 3000 == 40:
            lines.append(f"at {t} wearbest")
    return lines


def past_resets(ticks):
    lines = ["at 1 tap 20 20", "at 2 resetlevel 2", "at 3 gear", "at 4 stock", "at 5 press autoRaid",
             "at 10 enter 3", "at 12 party 40", "at 20 openrooms"]
    for t in range(30, ticks, 25):
        lines.append(f"at {t} tapenemy")
        if t % 2000 == 30:
            lines += [f"at {t} press inventory", f"at {t + 5} dragcell 1 0 300 200 6",
                      f"at {t + 15} press autoSellUp", f"at {t + 20} press inventory"]
        if t % 5000 == 30:
            lines.append(f"at {t + 2} nextfloor")
    return lines


# name, seed, ticks, dump every, script maker, whether the lessons are over
CASES = [
    ("newplayer", 7, 12000, 1500, new_player, False),
    ("raider", 3, 60000, 6000, raider, True),
    ("resets", 11, 30000, 3000, past_resets, True),
]


def play(exe, case):
    name, seed, ticks, every, make, ended = case
    with tempfile.TemporaryDirectory(prefix="md-golden-") as folder:
        if ended:
            finished_tutorial_save(exe, folder)
        lines = make(ticks)
        dumps = list(range(every, ticks + 1, every))
        lines += [f"at {t} dump {os.path.join(folder, f'd{t}.json')}" for t in dumps]
        lines.append(f"at {ticks} quit")
        # The script's commands in tick order, those of one tick as written.
        lines.sort(key=lambda line: int(line.split()[1]))
        script = os.path.join(folder, "play.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([exe, "--headless", "--seed", str(seed), "--data-dir", folder, "--script", script,
                              "--ticks", str(ticks + 1), "--mute"], capture_output=True, text=True)
        if run.returncode != 0:
            return name, None, f"exit {run.returncode}: {run.stderr[-500:]}"
        out = {}
        for t in dumps:
            with open(os.path.join(folder, f"d{t}.json")) as f:
                d = json.load(f)
            for key in VOLATILE:
                d.pop(key, None)
            out[str(t)] = d
        return name, out, ""


def differences(a, b, path=""):
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                yield f"{path}/{key}: only in {'before' if key in a else 'after'}"
            else:
                yield from differences(a[key], b[key], f"{path}/{key}")
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            yield from differences(x, y, f"{path}/{i}")
    elif a != b:
        yield f"{path}: {json.dumps(a)[:120]} -> {json.dumps(b)[:120]}"


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("exe")
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--write", metavar="DIR")
    g.add_argument("--compare", metavar="DIR")
    args = p.parse_args(argv)
    exe = os.path.abspath(args.exe)
    with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        results = list(pool.map(lambda c: play(exe, c), CASES))
    failed = False
    for name, dumps, error in results:
        if dumps is None:
            print(f"{name}: {error}")
            failed = True
            continue
        path = os.path.join(args.write or args.compare, name + ".json")
        if args.write:
            os.makedirs(args.write, exist_ok=True)
            with open(path, "w") as f:
                json.dump(dumps, f, indent=1, sort_keys=True)
            print(f"{name}: {len(dumps)} dumps written")
            continue
        with open(path) as f:
            before = json.load(f)
        diffs = list(differences(before, dumps))
        print(f"{name}: {'the same' if not diffs else f'{len(diffs)} differences'}")
        for line in diffs[:40]:
            print("  " + line)
        failed |= bool(diffs)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
