#!/usr/bin/env python3
"""The README's pictures, played from a seeded script so they show the game as it is now.

  screenshots.py build/marrowdeep docs/screenshots

writes base.png (the base the game starts in) and fight.png (the party in a
fight in the Wildlands). A first headless run dumps the
state every few ticks to find the busiest moment of the fight; a second run,
the same game again, takes the pictures.
"""
import json
import os
import subprocess
import sys
import tempfile

# The fight is a returning player's: the saved game of a new game past the first lessons.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "balance"))
from balance import finished_tutorial_save  # noqa: E402

SEED = 7
BASE_TICK = 120
ENTER_TICK = 130
PROBE_FIRST, PROBE_LAST, PROBE_STEP = 200, 1800, 10


def run(exe, data_dir, lines):
    finished_tutorial_save(exe, data_dir)
    script = os.path.join(data_dir, "s.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    result = subprocess.run([exe, "--headless", "--mute", "--seed", str(SEED), "--progress", "0", "--data-dir",
                             data_dir, "--script", script], capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        sys.exit("screenshots.py: the game failed (%d): %s" % (result.returncode, result.stderr.strip()))


def start():
    """The moves that lead into the fight: the Wildlands, every room open, the whole party."""
    return ["at %d enter 0" % ENTER_TICK, "at %d openrooms" % (ENTER_TICK + 1), "at %d party 3" % (ENTER_TICK + 1)]


def busyness(dump):
    """Heroes attacking plus enemies on screen next to a hero."""
    heroes = [h for h in dump.get("heroes", []) if not h.get("dead")]
    score = sum(1 for h in heroes if h.get("aiState") == "attack")
    for e in dump.get("enemies", []):
        if e.get("dead") or not e.get("visible"):
            continue
        ex, ey = e["cell"]
        if any(abs(ex - h["cell"][0]) <= 2 and abs(ey - h["cell"][1]) <= 2 for h in heroes):
            score += 1
    return score


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: screenshots.py EXE OUT_DIR")
    exe, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as probe:
        lines = start() + ["at %d dump %s/%d.json" % (t, probe, t)
                           for t in range(PROBE_FIRST, PROBE_LAST + 1, PROBE_STEP)]
        run(exe, probe, lines + ["at %d quit" % (PROBE_LAST + 1)])
        scores = []
        for t in range(PROBE_FIRST, PROBE_LAST + 1, PROBE_STEP):
            with open(os.path.join(probe, "%d.json" % t)) as f:
                scores.append((busyness(json.load(f)), -t))
        best, fight_tick = max(scores)
        fight_tick = -fight_tick
        if best == 0:
            sys.exit("screenshots.py: no fight in ticks %d to %d" % (PROBE_FIRST, PROBE_LAST))
    with tempfile.TemporaryDirectory() as data:
        run(exe, data, ["at %d screenshot %s" % (BASE_TICK, os.path.join(out_dir, "base.png"))] + start() +
            ["at %d screenshot %s" % (fight_tick, os.path.join(out_dir, "fight.png")), "at %d quit" % (fight_tick + 1)])
    print("screenshots.py: %s/base.png at tick %d, %s/fight.png at tick %d" % (out_dir, BASE_TICK, out_dir, fight_tick))


if __name__ == "__main__":
    main()
