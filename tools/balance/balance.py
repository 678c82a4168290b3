#!/usr/bin/env python3
"""Pacing report for the Wildlands: how long an untouched party needs per floor,
where its runs end, and how much gold it brings home.

Every seed is played headless by the game itself, one process per seed, in a
process pool. The party is never touched: the script only enters the Wildlands
and, for later runs, enters again once the party is back in the base.

A static script cannot wait for the party to come home, so later runs are found
by replaying: seeded headless runs are exact, so the seed is played again with
one more `enter 0` a moment after the tick at which the previous run came home.
A last replay with every entry also dumps the state just before each homecoming
(hero levels, the boss floor flag); its homecoming ticks must match the ones
found on the way, else the report says the replay went astray.

With --gear the player does one thing between raids: just before entering again,
every hero puts on the best found item for each slot (the `wearbest` verb).

    python3 tools/balance/balance.py build/marrowdeep
    python3 tools/balance/balance.py build/marrowdeep --gear --taps 1
    python3 tools/balance/balance.py /tmp/build/marrowdeep --seeds 1-32 --runs 5 --jobs 8

With --auto-raid HOURS it plays instead one long run per seed as a player who
switches auto-raid on, buys tap power whenever the gold allows, and in the
base taps the dungeon doors deepest first (entering the deepest open one,
buying a locked one the purse allows). It reports when the first boss falls,
when The Void opens, and when a first reset becomes worth it: the mirror that
resets can first drop in the Land of the Dead, and the reset is worth taking
once progress stalls there (no new door and no better gold per ten minutes
for half an hour).

    python3 tools/balance/balance.py build/marrowdeep --auto-raid 3 --seeds 1-8
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile

TICKS_PER_SECOND = 60
TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND
WILDLANDS = 0
BASE_STATES = ("base", "startGame")

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# tick 4000  state dungeon  floor 0:4  gold 6572 (6572)  party 2/2
# The exact amount in brackets is missing in older builds; the HUD's short
# form ("12.4K") is used then, and the report says its gold is rounded.
LINE = re.compile(
    r"^tick (\d+)  state (\S+)  floor (\S+)  gold (\S+)(?: \((-?\d+)\))?  party (\d+)/(\d+)$"
)
SUFFIX = {"K": 1e3, "M": 1e6, "B": 1e9, "T": 1e12}


def short_gold(text):
    """The number behind the HUD's short form: "12.4K" -> 12400."""
    if text and text[-1] in SUFFIX:
        return float(text[:-1]) * SUFFIX[text[-1]]
    return float(text)


def parse_progress(text):
    """Progress lines as dicts; the flag says whether gold was exact throughout."""
    rows, exact = [], True
    for raw in text.splitlines():
        m = LINE.match(raw.strip())
        if not m:
            continue
        tick, state, where, short, full, alive, party = m.groups()
        if full is None:
            exact = False
        dungeon = level = None
        if where != "-":
            d, l = where.split(":")
            dungeon, level = int(d), int(l)
        rows.append({
            "tick": int(tick), "state": state, "dungeon": dungeon, "floor": level,
            "gold": float(full) if full is not None else short_gold(short),
            "alive": int(alive), "party": int(party),
        })
    return rows, exact


def split_runs(rows, entries):
    """One record per entry: floor arrivals, how and when the run ended."""
    runs = []
    for i, enter in enumerate(entries):
        # Input acts before the update of its tick; the line "tick N" comes after N updates.
        start = enter + 1
        stop = entries[i + 1] + 1 if i + 1 < len(entries) else None
        seg = [r for r in rows if r["tick"] >= start and (stop is None or r["tick"] < stop)]
        before = [r for r in rows if r["tick"] < start]
        run = {
            "enter": enter, "goldBefore": before[-1]["gold"] if before else 0.0,
            "arrivals": {}, "arrivalGold": {}, "end": "timeout", "endTick": None, "endFloor": None,
            "party": None, "goldAfter": None, "skips": [],
        }
        last_dungeon = None
        for r in seg:
            if r["state"] == "dungeon":
                if r["dungeon"] != WILDLANDS:
                    run["end"] = "left for dungeon %s" % r["dungeon"]
                    break
                if r["floor"] not in run["arrivals"]:
                    if last_dungeon and r["floor"] != last_dungeon["floor"] + 1:
                        run["skips"].append((last_dungeon["floor"], r["floor"]))
                    run["arrivals"][r["floor"]] = r["tick"]
                    run["arrivalGold"][r["floor"]] = r["gold"]
                last_dungeon = r
            elif r["state"] in BASE_STATES and last_dungeon is not None:
                run["endTick"] = r["tick"]
                run["endFloor"] = last_dungeon["floor"]
                run["end"] = "wipe" if last_dungeon["alive"] == 0 else "home"
                run["party"] = r["party"]
                run["goldAfter"] = r["gold"]
                break
        if run["endTick"] is None and seg:
            run["endFloor"] = last_dungeon["floor"] if last_dungeon else None
            run["party"] = seg[-1]["party"]
            run["goldAfter"] = seg[-1]["gold"]
            run["lastTick"] = seg[-1]["tick"]
        runs.append(run)
    return runs


TAP_EVERY = 0  # ticks between a player's taps; 0 leaves the party untouched
WEAR_GEAR = False  # after each raid the heroes put on the best items found


def finished_tutorial_save(exe, data):
    """A returning player's saved game in `data`: a new game past the tutorial,
    so the pacing measured is the game's own, not the first lesson's."""
    os.makedirs(data, exist_ok=True)
    path = os.path.join(data, "marrowdeep.json")
    for old in (path, path + ".bak"):  # the last replay's game and its spare copy
        if os.path.exists(old):
            os.remove(old)
    script = os.path.join(data, "save-once.txt")
    with open(script, "w") as f:
        f.write("at 1 save\nat 2 quit\n")
    subprocess.run([exe, "--headless", "--mute", "--seed", "1", "--progress", "0", "--script", script,
                    "--data-dir", data], capture_output=True, text=True)
    os.remove(script)
    with open(path) as f:
        store = json.load(f)
    store["game"]["tutorialState"] = "Ended"
    with open(path, "w") as f:
        json.dump(store, f)


def play(exe, seed, entries, dumps, ticks, workdir):
    """Plays one seed; returns the progress lines and the dumps by tick."""
    script = os.path.join(workdir, "script.txt")
    lines = [(t, "enter %d" % WILDLANDS) for t in entries]
    if WEAR_GEAR:
        # Back in the base, just before entering again: the best found item for each slot.
        lines += [(t - 1, "wearbest") for t in entries[1:]]
    if TAP_EVERY > 0:
        # A player who taps the nearest enemy, and every other time the most hurt hero.
        for i, t in enumerate(range(entries[0] + 1, ticks, TAP_EVERY)):
            lines.append((t, "taphero" if i % 2 else "tapenemy"))
    lines += [(t, "dump " + os.path.join(workdir, "dump-%d.json" % t)) for t in dumps]
    lines.sort(key=lambda x: x[0])
    with open(script, "w") as f:
        for t, what in lines:
            f.write("at %d %s\n" % (t, what))
    data = os.path.join(workdir, "data")
    finished_tutorial_save(exe, data)
    cmd = [exe, "--headless", "--mute", "--seed", str(seed), "--ticks", str(ticks), "--progress", "1",
           "--script", script, "--data-dir", data]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        raise RuntimeError("seed %d: %s exited %d: %s" % (seed, exe, proc.returncode, proc.stderr.strip()[-400:]))
    rows, exact = parse_progress(proc.stdout)
    if not rows:
        raise RuntimeError("seed %d: no progress lines from %s" % (seed, exe))
    found = {}
    for t in dumps:
        path = os.path.join(workdir, "dump-%d.json" % t)
        if os.path.exists(path):
            with open(path) as f:
                found[t] = json.load(f)
    return rows, exact, found


def measure_seed(job):
    """All runs of one seed (worker of the process pool)."""
    global TAP_EVERY, WEAR_GEAR
    exe, seed, nruns, max_ticks, delay, TAP_EVERY, WEAR_GEAR = job
    with tempfile.TemporaryDirectory(prefix="balance-%d-" % seed) as workdir:
        entries, homes, exact = [1], [], True
        # Find each homecoming by replaying with one more entry.
        while True:
            rows, ok, _ = play(exe, seed, entries, [], entries[-1] + max_ticks, workdir)
            exact &= ok
            run = split_runs(rows, entries)[-1]
            if run["endTick"] is None or len(entries) == nruns:
                homes.append(run["endTick"])
                break
            homes.append(run["endTick"])
            entries.append(run["endTick"] + delay)
        # The last replay: every entry, a dump of the last dungeon frame before each homecoming.
        # A dump at script tick t shows what the line "tick t+1" shows.
        dumps = [h - 2 for h in homes if h is not None]
        end = homes[-1] + 1 if homes[-1] is not None else entries[-1] + max_ticks
        rows, ok, found = play(exe, seed, entries, dumps, end, workdir)
        exact &= ok
    runs = split_runs(rows, entries)
    astray = [i + 1 for i, (r, h) in enumerate(zip(runs, homes)) if r["endTick"] != h]
    for r in runs:
        d = found.get(r["endTick"] - 2) if r["endTick"] else None
        if d:
            r["bossLevel"] = bool(d.get("bossLevel"))
            r["heroes"] = [(h.get("name", "?"), h.get("level", 0)) for h in d.get("heroes", [])]
            r["clickPower"] = d.get("clickPower", 1)
        if r["end"] == "home":
            r["end"] = "boss" if r.get("bossLevel") else "home"
    return {"seed": seed, "runs": runs, "exact": exact, "astray": astray}


# ---------------------------------------------------------------- the report

def minutes(ticks):
    return ticks / TICKS_PER_MINUTE


def spread(values, fmt="%.2f"):
    if not values:
        return "-"
    if len(values) == 1:
        return fmt % values[0]
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(values), min(values), max(values))


def tap_price(level):
    # Player::clickPowerPrice: tap power N costs N * N * 300 to raise to N + 1.
    return level * level * 300


def tap_levels(gold, level=1):
    """Tap power reached by spending `gold` on it from `level`, and what is left."""
    while gold >= tap_price(level):
        gold -= tap_price(level)
        level += 1
    return level, gold


def void_price(repo):
    path = os.path.join(repo, "assets", "data", "dungeons.json")
    try:
        with open(path) as f:
            return float(json.load(f)["Dungeons"][1]["price"])
    except (OSError, KeyError, IndexError, ValueError):
        return None


def describe_end(run):
    if run["end"] == "wipe":
        return "wipe F%d" % run["endFloor"]
    if run["end"] == "boss":
        return "boss beaten"
    if run["end"] == "home":
        return "home from F%d" % run["endFloor"]
    if run["end"] == "timeout":
        return "still on F%s" % run["endFloor"]
    return run["end"]


def floor_table(results, run_index, boss_floor):
    out = []
    runs = [r["runs"][run_index] for r in results if len(r["runs"]) > run_index]
    deepest = max([max(r["arrivals"], default=0) for r in runs] + [boss_floor])
    out.append("  floor  reached  cleared  wipes  minutes to clear: median [min-max]   gold on the floor")
    for floor in range(1, deepest + 1):
        reached = [r for r in runs if floor in r["arrivals"]]
        times = [t for t in (floor_minutes(r, floor) for r in reached) if t is not None]
        cleared = len(times)
        wipes = sum(1 for r in reached if r["end"] == "wipe" and r["endFloor"] == floor)
        golds = [gold_on_floor(r, floor) for r in reached]
        name = "%d%s" % (floor, " boss" if floor == boss_floor else "")
        out.append("  %-7s %3d/%-4d %4d    %4d   %-36s %s" % (
            name, len(reached), len(runs), cleared, wipes, spread(times),
            spread([g for g in golds if g is not None], "%.0f")))
    return out


def floor_minutes(run, floor):
    """Minutes from arriving on the floor to arriving on the next (or coming home alive); None if not cleared."""
    if floor not in run["arrivals"]:
        return None
    leave = run["arrivals"].get(floor + 1)
    if leave is None and run["end"] in ("boss", "home") and run["endFloor"] == floor:
        leave = run["endTick"]
    return None if leave is None else minutes(leave - run["arrivals"][floor])


def floor_matrix(results, nruns, boss_floor):
    """Per floor and run in a row: cleared/reached and the median minutes to clear."""
    deepest = max([max(run["arrivals"], default=0) for r in results for run in r["runs"]] + [boss_floor])
    out = ["  floor   " + "".join("run %-12d" % (k + 1) for k in range(nruns))]
    for floor in range(1, deepest + 1):
        cells = []
        for k in range(nruns):
            runs = [r["runs"][k] for r in results if len(r["runs"]) > k]
            reached = [r for r in runs if floor in r["arrivals"]]
            times = [t for t in (floor_minutes(r, floor) for r in reached) if t is not None]
            text = "%d/%d" % (len(times), len(reached))
            if times:
                text += " %.2f" % statistics.median(times)
            cells.append("%-16s" % text)
        out.append("  %-7s %s" % ("%d%s" % (floor, " boss" if floor == boss_floor else ""), "".join(cells)))
    return out


def gold_on_floor(run, floor):
    """Gold picked up between arriving on the floor and leaving it (or the run's end)."""
    after = run["arrivalGold"].get(floor + 1, run["goldAfter"])
    return None if after is None else after - run["arrivalGold"][floor]


def report(results, args, exe):
    lines = []
    nseeds = len(results)
    boss_floor = 5  # 5 + 2 x the reset level; the party never resets here
    vprice = args.void_price if args.void_price is not None else void_price(REPO)
    exact = all(r["exact"] for r in results)
    who = "untouched party"
    if args.taps > 0:
        who = "party tapped %g times a second" % args.taps
    if args.gear:
        who += ", wearing the best found gear after each raid"
    lines.append("Marrowdeep pacing, Wildlands, %s: %d seeds (%s), %d run(s) each, "
                 "at most %.0f simulated minutes a run" % (
                     who, nseeds, compact_seeds([r["seed"] for r in results]), args.runs,
                     minutes(args.max_ticks)))
    lines.append("game: %s" % exe)
    if not exact:
        lines.append("NOTE: this build prints rounded gold only; gold figures are approximate.")
    lines.append("")
    lines.append("Run 1 (a fresh party), per floor; minutes = ticks / 3600, arrival to arrival on the next "
                 "floor (boss floor: to the homecoming):")
    lines += floor_table(results, 0, boss_floor)
    lines.append("")

    if args.runs > 1:
        lines.append("Runs in a row (levels and gold kept), per floor: cleared/reached and median minutes to clear:")
        lines += floor_matrix(results, args.runs, boss_floor)
        lines.append("")

    lines.append("Where the runs end (heroes in the party at the end; gold brought home by that run):")
    lines.append("  run  minutes run       heroes   gold brought         gold in purse         warrior    endings")
    purses = []
    for k in range(args.runs):
        runs = [r["runs"][k] for r in results if len(r["runs"]) > k]
        if not runs:
            break
        endings = {}
        for r in runs:
            endings[describe_end(r)] = endings.get(describe_end(r), 0) + 1
        ends = ", ".join("%s x%d" % (e, n) for e, n in sorted(endings.items(), key=lambda x: (-x[1], x[0])))
        lengths = [minutes((r["endTick"] or r.get("lastTick", r["enter"])) - r["enter"]) for r in runs]
        heroes = [r["party"] for r in runs if r["party"] is not None]
        brought = [r["goldAfter"] - r["goldBefore"] for r in runs if r["goldAfter"] is not None]
        purse = [r["goldAfter"] for r in runs if r["goldAfter"] is not None]
        levels = [dict(r.get("heroes", [])).get("Warrior") for r in runs]
        levels = [l for l in levels if l is not None]
        lines.append("  %-4d %-17s %-8s %-20s %-21s %-10s %s" % (
            k + 1, spread(lengths), spread(heroes, "%d"), spread(brought, "%.0f"),
            spread(purse, "%.0f"), spread(levels, "%d"), ends))
        purses.append(statistics.median(purse) if purse else 0)
    lines.append("")

    first = [r["runs"][0]["goldAfter"] - r["runs"][0]["goldBefore"] for r in results
             if r["runs"][0]["goldAfter"] is not None]
    lines.append("Prices:")
    lines.append("  tap power: level N -> N+1 costs N*N*300: " + ", ".join(
        "%d->%d %d" % (n, n + 1, tap_price(n)) for n in range(1, 6)))
    if first:
        g = statistics.median(first)
        lvl, _ = tap_levels(g)
        lines.append("  run 1 brings %.0f gold (median): tap power 1 -> %d if all of it goes there" % (g, lvl))
    if len(purses) > 1:
        lines.append("  tap power the median purse buys after run 1..%d, none spent before: %s" % (
            len(purses), ", ".join(str(tap_levels(g)[0]) for g in purses)))
    if vprice is not None:
        lines.append("  The Void costs %.0f" % vprice)
        if first:
            need = [math.ceil(vprice / g) if g > 0 else None for g in first]
            lines.append("    at run 1's pace: %s runs (median [min-max]%s)" % (
                spread([n for n in need if n is not None], "%d"),
                "; %d seed(s) bring no gold" % need.count(None) if None in need else ""))
        if args.runs > 1:
            counted = []
            for r in results:
                k = next((i + 1 for i, run in enumerate(r["runs"])
                          if run["goldAfter"] is not None and run["goldAfter"] >= vprice), None)
                counted.append(k)
            got = [k for k in counted if k is not None]
            lines.append("    counted, runs in a row with levels kept: %s runs (median [min-max]); "
                         "%d of %d seeds afford it within %d runs" % (
                             spread(got, "%d"), len(got), nseeds, args.runs))
    lines.append("")

    if args.per_seed or len(results) <= 16:
        lines.append("Per seed (ending, simulated minutes, heroes at the end, gold brought):")
    for r in results if args.per_seed or len(results) <= 16 else []:
        parts = []
        for run in r["runs"]:
            length = minutes((run["endTick"] or run.get("lastTick", run["enter"])) - run["enter"])
            gold = (run["goldAfter"] or 0) - run["goldBefore"]
            parts.append("%s %.1fmin %dh +%.0fg" % (describe_end(run), length, run["party"] or 0, gold))
        lines.append("  seed %-4d %s" % (r["seed"], " | ".join(parts)))
    if args.per_seed or len(results) <= 16:
        lines.append("")

    odd = oddities(results, args)
    lines.append("Oddities:" if odd else "Oddities: none seen.")
    lines += ["  " + o for o in odd]
    return "\n".join(lines)


def oddities(results, args):
    out = []
    slow = args.slow_minutes
    for r in results:
        s = r["seed"]
        if r["astray"]:
            out.append("seed %d: the replay with every entry came home at other ticks (run %s); "
                       "seeded runs are not repeatable" % (s, ", ".join(map(str, r["astray"]))))
        for k, run in enumerate(r["runs"], 1):
            tag = "seed %d run %d" % (s, k)
            if run["end"] == "timeout":
                out.append("%s: never came home within %g minutes (on F%s)" % (
                    tag, minutes(args.max_ticks), run["endFloor"]))
            if run["end"].startswith("left"):
                out.append("%s: %s" % (tag, run["end"]))
            for a, b in run["skips"]:
                out.append("%s: went from F%d straight to F%d" % (tag, a, b))
            floors = sorted(run["arrivals"])
            for f in floors:
                leave = run["arrivals"].get(f + 1)
                if leave is None and run["endFloor"] == f:
                    leave = run["endTick"] or run.get("lastTick")
                if leave is None:
                    continue
                span = minutes(leave - run["arrivals"][f])
                if span > slow:
                    out.append("%s: F%d took %.1f minutes" % (tag, f, span))
                if run["end"] == "wipe" and run["endFloor"] == f and span * 60 < args.instant_seconds:
                    out.append("%s: wiped %.0f s after arriving on F%d" % (tag, span * 60, f))
            if run["end"] == "home":
                out.append("%s: came home alive from F%s without a boss floor" % (tag, run["endFloor"]))
    return out


def compact_seeds(seeds):
    seeds = sorted(seeds)
    if seeds == list(range(seeds[0], seeds[-1] + 1)):
        return "%d-%d" % (seeds[0], seeds[-1]) if len(seeds) > 1 else str(seeds[0])
    return ",".join(map(str, seeds))


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-", 1)
            seeds += range(int(a), int(b) + 1)
        elif part:
            seeds.append(int(part))
    if not seeds:
        raise argparse.ArgumentTypeError("no seeds in '%s'" % text)
    return seeds


# ------------------------------------------------------- the auto-raid player

# Dungeon indices (world/WorldConstants.h).
THE_VOID, LAND_OF_THE_DEAD, KINGS_KEEP, THE_END = 1, 2, 3, 5
# The base doors, deepest first: King's Keep, Land of the Dead, The Void, Wildlands.
DOORS = (KINGS_KEEP, LAND_OF_THE_DEAD, THE_VOID, WILDLANDS)
# The End's gate (it opens, or is bought, like a door) is tried for a few
# minutes every while, as a player goes back to a fight lost there once the
# heroes have grown: tapped first then, and never in between.
END_EVERY, END_WINDOW = 10, 4
DOOR_NAMES = {THE_VOID: "The Void", LAND_OF_THE_DEAD: "Land of the Dead", KINGS_KEEP: "King's Keep",
              THE_END: "The End"}
BOSS_NAMES = ("Wildlands", "The Void", "Land of the Dead", "King's Keep")
# The usable item whose effect resets; it drops from the Land of the Dead on.
MIRROR = "Mirror of the Past"
# The player's habits, in minutes: a look at the bag for better gear, and how
# long progress may stand still before the player looks into the mirror (right
# away once the final boss has fallen).
WEAR_EVERY = 5
RESET_STALL_MINUTES = 30
# Gold earned per ten minutes; a window better than the best so far since the
# last reset by this much is something new.
WINDOW_MINUTES = 10
BETTER_RATE = 1.05
STRETCH_GOAL = 30
AUTORAID_DUMP_EVERY = 1800
# Where a usable item is dropped to use it on the first hero: the middle of its
# column at the top of the screen (ui/ItemUI.cpp).
HERO_DROP = (99, 120)
# How far past the last reset a replay looks for the next one before it plays
# the whole time; the most resets tried within the hours asked for.
LOOK_AHEAD_HOURS = 2
MAX_RESETS = 8
MAX_MISSED_LOOKS = 6


def dungeon_prices(repo):
    path = os.path.join(repo, "assets", "data", "dungeons.json")
    with open(path) as f:
        return [float(d.get("price", 0)) for d in json.load(f)["Dungeons"]]


def mirror_actions(tick, cell):
    """The player's look into the mirror seen at `cell` by the dump at `tick`:
    the bag opened, the mirror dragged onto the first hero, the bag closed, a
    raised reset level accepted, then the heroes' words in the base tapped
    through (the door taps that go on all the time end that lesson)."""
    c, r = cell
    acts = [(tick + 1, "key space"), (tick + 21, "dragcell %d %d %d %d 8" % (c, r, HERO_DROP[0], HERO_DROP[1])),
            (tick + 41, "key space"), (tick + 80, "press yes"), (tick + 140, "press yes")]
    acts += [(tick + 200 + 90 * i, "tap 400 200") for i in range(10)]
    return acts


def autoraid_script(ticks, workdir, dump_every, resets=()):
    # A scripted run opens on the title screen, as a player's does: a tap starts it.
    lines = [(1, "tap 20 20"), (60, "press autoRaid")]
    for t in range(90, ticks, 30):
        lines.append((t, "press tapPower"))
    # Door taps only land in the base: the deepest door first.
    for t in range(75, ticks, 60):
        trying_end = (t // TICKS_PER_MINUTE) % END_EVERY < END_WINDOW
        for i, index in enumerate(((THE_END,) if trying_end else ()) + DOORS):
            lines.append((t + i, "door %d" % index))
    # Half-way between two dumps: never amid a look into the mirror, which starts at a dump.
    for t in range(WEAR_EVERY * TICKS_PER_MINUTE, ticks, WEAR_EVERY * TICKS_PER_MINUTE):
        lines.append((t + dump_every // 2, "wearbest"))
    for tick, cell in resets:
        lines += [a for a in mirror_actions(tick, cell) if a[0] < ticks]
    for t in range(dump_every, ticks, dump_every):
        lines.append((t, "dump " + os.path.join(workdir, "dump-%d.json" % t)))
    lines.sort(key=lambda x: x[0])
    return "".join("at %d %s\n" % line for line in lines)


def unlocked(dungeons, index):
    digits = str(dungeons)
    return index == 0 or (index < len(digits) and digits[index] == "1")


def spent_on(dump, prices):
    """Gold spent so far on tap power and doors, read back from a dump."""
    taps = sum(tap_price(level) for level in range(1, dump.get("clickPower", 1)))
    doors = sum(prices[i] for i in DOOR_NAMES if unlocked(dump.get("dungeons", 100000), i))
    return taps + doors


def sample_of(tick, d, prices):
    """What the player reads from a dump, kept small."""
    mirror = next((w["cell"] for w in d.get("inventory", []) if w.get("item", {}).get("name") == MIRROR), None)
    return {"tick": tick, "state": d.get("state"), "dungeon": d.get("dungeon"), "floor": d.get("floor"),
            "gold": d.get("gold", 0), "clickPower": d.get("clickPower", 1), "dungeons": d.get("dungeons", 100000),
            "bosses": list(d.get("bosses", [])), "reset": d.get("resetLevel", 0), "party": len(d.get("heroes", [])),
            "levels": [h.get("level", 0) for h in d.get("heroes", [])], "mirror": mirror,
            "earned": d.get("gold", 0) + spent_on(d, prices),
            "idle": not d.get("inventoryOpen") and not d.get("question") and d.get("draggedUID", -1) == -1
            and d.get("tutorialState") in ("Ended", "Dead")}


def play_autoraid(exe, seed, ticks, resets, prices, workdir):
    """One seeded run to `ticks` with the looks into the mirror so far."""
    for name in os.listdir(workdir):
        if name.startswith("dump-"):
            os.remove(os.path.join(workdir, name))
    script = os.path.join(workdir, "script.txt")
    with open(script, "w") as f:
        f.write(autoraid_script(ticks, workdir, AUTORAID_DUMP_EVERY, resets))
    data = os.path.join(workdir, "data")
    finished_tutorial_save(exe, data)
    cmd = [exe, "--headless", "--mute", "--seed", str(seed), "--ticks", str(ticks), "--progress", "10",
           "--script", script, "--data-dir", data]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        raise RuntimeError("seed %d: exited %d: %s" % (seed, proc.returncode, proc.stderr.strip()[-400:]))
    rows, _ = parse_progress(proc.stdout)
    samples = []
    for t in range(AUTORAID_DUMP_EVERY, ticks, AUTORAID_DUMP_EVERY):
        path = os.path.join(workdir, "dump-%d.json" % t)
        if os.path.exists(path):
            with open(path) as f:
                samples.append(sample_of(t, json.load(f), prices))
    return rows, samples


def final_wins(rows):
    """Ticks at which the party came home alive from The End: the final boss fell."""
    out, last = [], None
    for r in rows:
        if r["state"] in BASE_STATES and last is not None and last["state"] == "dungeon":
            if last["dungeon"] == THE_END and last["alive"] > 0:
                out.append(r["tick"])
        last = r
    return out


def progress_events(rows, samples, window_ticks=WINDOW_MINUTES * TICKS_PER_MINUTE):
    """Everything new the player sees, as (tick, what): a door opened, a boss
    beaten (its trophy, again after each reset), the final boss, a hero joined,
    a reset, and a better gold rate per window than before since the last reset."""
    events, prev = [], None
    for s in samples:
        if prev is not None:
            if s["reset"] > prev["reset"]:
                events.append((s["tick"], "reset %d" % s["reset"]))
            for i, name in DOOR_NAMES.items():
                if unlocked(s["dungeons"], i) and not unlocked(prev["dungeons"], i):
                    events.append((s["tick"], "door " + name))
            for i, beaten in enumerate(s["bosses"]):
                if beaten and not (i < len(prev["bosses"]) and prev["bosses"][i]):
                    events.append((s["tick"], "boss " + BOSS_NAMES[i]))
            if s["party"] > prev["party"]:
                events.append((s["tick"], "hero %d" % s["party"]))
        prev = s
    events += [(t, "final boss") for t in final_wins(rows)]
    # Gold per window, only over windows within one reset level.
    by_tick = {s["tick"]: s for s in samples}
    best, level = -1.0, None
    for s in samples:
        if s["reset"] != level:
            best, level = -1.0, s["reset"]
        before = by_tick.get(s["tick"] - window_ticks)
        if before is None or before["reset"] != s["reset"]:
            continue
        rate = s["earned"] - before["earned"]
        if rate > best * BETTER_RATE and rate > 0:
            if best > 0:
                events.append((s["tick"], "gold rate %.0f/%dmin" % (rate, WINDOW_MINUTES)))
            best = max(best, rate)
    return sorted(events)


def longest_stretch(events, end):
    """The longest time with nothing new, as (length, from, to, what ended it)."""
    best, last = (0, 0, 0, "-"), 0
    for tick, what in sorted(events) + [(end, "the end of the run")]:
        if tick - last > best[0]:
            best = (tick - last, last, tick, what)
        last = max(last, tick)
    return best


def next_reset(rows, samples, since, tried):
    """The dump at which the player looks into the mirror next: the mirror in the
    bag, the hands free, and the final boss beaten or nothing new for a while."""
    events = [e for e in progress_events(rows, samples) if e[0] > since]
    wins = [t for t in final_wins(rows) if t > since]
    for s in samples:
        t = s["tick"]
        if t <= since + TICKS_PER_MINUTE or t in tried or s["mirror"] is None or not s["idle"]:
            continue
        if s["state"] not in ("base", "dungeon"):
            continue
        last_new = max([e[0] for e in events if e[0] <= t] + [since])
        if any(w <= t for w in wins) or t - last_new >= RESET_STALL_MINUTES * TICKS_PER_MINUTE:
            return t, tuple(s["mirror"])
    return None


def measure_autoraid(job):
    exe, seed, ticks, prices = job
    resets, tried, missed = [], set(), 0
    with tempfile.TemporaryDirectory(prefix="autoraid-%d-" % seed) as workdir:
        while True:
            since = resets[-1][0] if resets else 0
            horizon = min(ticks, since + int(LOOK_AHEAD_HOURS * 60 * TICKS_PER_MINUTE))
            rows, samples = play_autoraid(exe, seed, horizon, resets, prices, workdir)
            if resets:
                # The last look must have reset: a dump after it shows the level raised.
                took = any(s["tick"] > since and s["reset"] >= len(resets) for s in samples)
                if not took:
                    tried.add(resets.pop()[0])
                    missed += 1
                    if missed > MAX_MISSED_LOOKS:
                        break
                    continue
            if len(resets) >= MAX_RESETS:
                break
            found = next_reset(rows, samples, since, tried)
            if found is None and horizon < ticks:
                rows, samples = play_autoraid(exe, seed, ticks, resets, prices, workdir)
                found = next_reset(rows, samples, since, tried)
            if found is None:
                break
            resets.append(found)
        rows, samples = play_autoraid(exe, seed, ticks, resets, prices, workdir)
    events = progress_events(rows, samples)
    entries = sum(1 for a, b in zip(rows, rows[1:]) if a["state"] != "dungeon" and b["state"] == "dungeon")
    deepest = {}
    for r in rows:
        if r["state"] == "dungeon":
            level = max((s["reset"] for s in samples if s["tick"] <= r["tick"]), default=0)
            key = (level, r["dungeon"])
            deepest[key] = max(deepest.get(key, 0), r["floor"])
    return {"seed": seed, "ticks": ticks, "events": events, "resets": [t for t, _ in resets],
            "missedLooks": missed, "entries": entries, "end": samples[-1] if samples else {},
            "mirror": next((s["tick"] for s in samples if s["mirror"] is not None), None),
            "deepest": sorted([list(k) + [v] for k, v in deepest.items()]),
            "stretch": longest_stretch(events, ticks)}


def milestones(result):
    """The first tick of each milestone of the table (None when not reached)."""
    first = {}
    for tick, what in result["events"]:
        first.setdefault(what, tick)
    bosses = [t for t, what in result["events"] if what.startswith("boss ")]
    out = {"first boss": min(bosses) if bosses else None}
    for name in DOOR_NAMES.values():
        out[name] = first.get("door " + name)
    out["mirror"] = result["mirror"]
    for k in (1, 2, 3):
        out["reset %d" % k] = first.get("reset %d" % k)
    out["final boss"] = first.get("final boss")
    return out


def report_autoraid(results, hours):
    def m(t):
        return None if t is None else minutes(t)

    names = list(milestones(results[0]))
    out = ["Marrowdeep pacing of the patient player (auto-raid on, tap power bought whenever the gold allows, "
           "doors tapped deepest first (The End's gate for %d of every %d min), best gear worn every %d min, the mirror used once the final boss has "
           "fallen or after %d min with nothing new): %d seeds, %g simulated hours each" % (
               END_WINDOW, END_EVERY, WEAR_EVERY, RESET_STALL_MINUTES, len(results), hours), "",
           "  milestone           minutes: median [min-max]"]
    for name in names:
        vals = [m(milestones(r)[name]) for r in results if milestones(r)[name] is not None]
        missing = len(results) - len(vals)
        out.append("  %-19s %s%s" % (name, spread(vals, "%.0f") if vals else "-",
                                     " (%d of %d seeds not within %g h)" % (missing, len(results), hours)
                                     if missing else ""))
    stretches = [minutes(r["stretch"][0]) for r in results]
    out.append("  %-19s %s (goal: at most %d)" % ("longest stretch", spread(stretches, "%.0f"), STRETCH_GOAL))
    out.append("  %-19s %s" % ("resets in the run", spread([len(r["resets"]) for r in results], "%d")))
    out.append("")
    out.append("  seed  boss  Void  LotD  Keep  End   mirror reset1 reset2 reset3 final  longest stretch with nothing new"
               "          tap power  hero levels")
    for r in results:
        ms = milestones(r)
        f = lambda t: "-" if t is None else "%.0f" % minutes(t)
        length, start, stop, what = r["stretch"]
        e = r["end"]
        out.append("  %-5d %-5s %-5s %-5s %-5s %-5s %-6s %-6s %-6s %-6s %-6s %-42s %-10s %s" % (
            r["seed"], f(ms["first boss"]), f(ms["The Void"]), f(ms["Land of the Dead"]), f(ms["King's Keep"]),
            f(ms["The End"]), f(ms["mirror"]), f(ms["reset 1"]), f(ms["reset 2"]), f(ms["reset 3"]),
            f(ms["final boss"]), "%.0f min (%.0f-%.0f, then %s)" % (minutes(length), minutes(start), minutes(stop), what),
            e.get("clickPower", "-"), ",".join(map(str, e.get("levels", [])))))
    odd = ["seed %d: %d looks into the mirror did not reset" % (r["seed"], r["missedLooks"])
           for r in results if r["missedLooks"]]
    long = [r for r in results if minutes(r["stretch"][0]) > STRETCH_GOAL]
    out.append("")
    out.append("Stretches over %d min: %s" % (STRETCH_GOAL, ", ".join("seed %d" % r["seed"] for r in long) or "none"))
    out += odd
    return "\n".join(out)


def main(argv=None):
    p = argparse.ArgumentParser(description="Measure the Wildlands' pacing over seeded headless runs.")
    p.add_argument("exe", nargs="?", default=os.path.join(REPO, "build", "marrowdeep"),
                   help="the game's executable (default: build/marrowdeep of this repository)")
    p.add_argument("--seeds", type=parse_seeds, default=list(range(1, 9)),
                   help="seeds as a list or ranges, e.g. 1-8 or 1,4,9-12 (default 1-8)")
    p.add_argument("--count", type=int, help="seeds 1..COUNT (instead of --seeds)")
    p.add_argument("--runs", type=int, default=5, help="runs in a row per seed, levels and gold kept (default 5)")
    p.add_argument("--max-minutes", type=float, default=20,
                   help="simulated minutes a run may take before it counts as stuck (default 20)")
    p.add_argument("--reenter-seconds", type=float, default=2,
                   help="simulated seconds in the base before entering again (default 2)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="processes at once")
    p.add_argument("--void-price", type=float, help="The Void's price (default: from assets/data/dungeons.json)")
    p.add_argument("--slow-minutes", type=float, default=3, help="a floor slower than this is reported (default 3)")
    p.add_argument("--instant-seconds", type=float, default=5,
                   help="a wipe sooner than this after arriving is reported (default 15)")
    p.add_argument("--per-seed", action="store_true", help="list every seed's runs (always done up to 16 seeds)")
    p.add_argument("--taps", type=float, default=0,
                   help="taps per second by a player (nearest enemy and most hurt hero in turn); default 0: untouched")
    p.add_argument("--gear", action="store_true",
                   help="after each raid every hero puts on the best found item for each slot (level, then rarity)")
    p.add_argument("--json", metavar="FILE", help="also write the measured runs to FILE")
    p.add_argument("--auto-raid", type=float, metavar="HOURS",
                   help="one long run per seed with auto-raid on and tap power bought whenever possible")
    args = p.parse_args(argv)
    if args.count:
        args.seeds = list(range(1, args.count + 1))
    args.runs = max(1, args.runs)
    args.max_ticks = int(args.max_minutes * TICKS_PER_MINUTE)
    exe = os.path.abspath(args.exe)
    if not os.access(exe, os.X_OK):
        p.error("cannot run the game at '%s'" % exe)

    if args.auto_raid:
        ticks = int(args.auto_raid * 60 * TICKS_PER_MINUTE)
        jobs = [(exe, s, ticks, dungeon_prices(REPO)) for s in args.seeds]
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, min(args.jobs, len(jobs)))) as pool:
            results = sorted(pool.map(measure_autoraid, jobs), key=lambda r: r["seed"])
        print(report_autoraid(results, args.auto_raid))
        if args.json:
            with open(args.json, "w") as f:
                json.dump(results, f, indent=1)
        return 0

    delay = max(1, int(args.reenter_seconds * TICKS_PER_SECOND))
    tap_every = int(round(60 / args.taps)) if args.taps > 0 else 0
    jobs = [(exe, s, args.runs, args.max_ticks, delay, tap_every, args.gear) for s in args.seeds]
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, min(args.jobs, len(jobs)))) as pool:
        results = list(pool.map(measure_seed, jobs))
    results.sort(key=lambda r: r["seed"])
    print(report(results, args, exe))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
