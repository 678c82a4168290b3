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

# The base doors, deepest dungeon first: King's Keep, Land of the Dead, The Void, Wildlands.
DOORS = (3, 2, 1, 0)
LAND_OF_THE_DEAD = 2
KINGS_KEEP = 3
# The usable item whose effect resets; it drops from the Land of the Dead on.
MIRROR = "Mirror of the Past"
STALL_MINUTES = 30
WINDOW_MINUTES = 10


def dungeon_prices(repo):
    path = os.path.join(repo, "assets", "data", "dungeons.json")
    with open(path) as f:
        return [float(d.get("price", 0)) for d in json.load(f)["Dungeons"]]


def autoraid_script(ticks, workdir, dump_every):
    # A scripted run opens on the title screen, as a player's does: a tap starts it.
    lines = [(1, "tap 20 20"), (60, "press autoRaid")]
    for t in range(90, ticks, 30):
        lines.append((t, "press tapPower"))
    # Door taps only land in the base: the deepest door first.
    for t in range(75, ticks, 60):
        for i, index in enumerate(DOORS):
            lines.append((t + i, "door %d" % index))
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
    doors = sum(prices[i] for i in range(1, 4) if unlocked(dump.get("dungeons", 100000), i))
    return taps + doors


def measure_autoraid(job):
    exe, seed, ticks, dump_every, prices = job
    with tempfile.TemporaryDirectory(prefix="autoraid-%d-" % seed) as workdir:
        script = os.path.join(workdir, "script.txt")
        with open(script, "w") as f:
            f.write(autoraid_script(ticks, workdir, dump_every))
        finished_tutorial_save(exe, os.path.join(workdir, "data"))
        usage = os.path.join(workdir, "usage.jsonl")
        cmd = [exe, "--headless", "--mute", "--seed", str(seed), "--ticks", str(ticks), "--progress", "10",
               "--script", script, "--data-dir", os.path.join(workdir, "data"), "--usage-log", usage]
        proc = subprocess.run(cmd, capture_output=True, text=True)
        if proc.returncode != 0:
            raise RuntimeError("seed %d: exited %d: %s" % (seed, proc.returncode, proc.stderr.strip()[-400:]))
        rows, _ = parse_progress(proc.stdout)
        # The mirror's first pick-up, placed by the floors entered before it:
        # the usage log announces each floor, the progress lines show when.
        mirror = None
        if os.path.exists(usage):
            floors_before = 0
            with open(usage) as f:
                for line in f:
                    if "---- Entering floor" in line:
                        floors_before += 1
                    elif MIRROR in line and json.loads(line).get("category") == "LOOT":
                        arrivals = [r["tick"] for i, r in enumerate(rows) if r["state"] == "dungeon" and (
                            i == 0 or (rows[i - 1]["dungeon"], rows[i - 1]["floor"]) != (r["dungeon"], r["floor"]))]
                        if 0 < floors_before <= len(arrivals):
                            mirror = arrivals[floors_before - 1]
                        break
        samples = []
        for t in range(dump_every, ticks, dump_every):
            path = os.path.join(workdir, "dump-%d.json" % t)
            if not os.path.exists(path):
                continue
            with open(path) as f:
                d = json.load(f)
            samples.append({"tick": t, "gold": d.get("gold", 0), "clickPower": d.get("clickPower", 1),
                            "dungeons": d.get("dungeons", 100000), "earned": d.get("gold", 0) + spent_on(d, prices),
                            "levels": [h.get("level", 0) for h in d.get("heroes", [])]})
    # Runs: an entry is a base row followed by a dungeon row; the first boss
    # falls when the party comes home alive from a boss floor.
    entries, first_boss, first_boss_dungeon, deepest, last = 0, None, None, {}, None
    for r in rows:
        if r["state"] == "dungeon":
            if last is None or last["state"] != "dungeon":
                entries += 1
            deepest.setdefault(r["dungeon"], r["tick"])
        elif r["state"] in BASE_STATES and last is not None and last["state"] == "dungeon":
            if first_boss is None and last["alive"] > 0 and last["floor"] == 5:
                first_boss = last["tick"]
                first_boss_dungeon = last["dungeon"]
        last = r
    void_open = next((s["tick"] for s in samples if unlocked(s["dungeons"], 1)), None)
    lotd_open = next((s["tick"] for s in samples if unlocked(s["dungeons"], LAND_OF_THE_DEAD)), None)
    keep_open = next((s["tick"] for s in samples if unlocked(s["dungeons"], KINGS_KEEP)), None)
    # Gold earned per window; a stall is half an hour without a new door and
    # without a window better than the best so far.
    window = int(WINDOW_MINUTES * TICKS_PER_MINUTE / dump_every)
    rates = []
    for i in range(window, len(samples)):
        rates.append((samples[i]["tick"], samples[i]["earned"] - samples[i - window]["earned"], samples[i]["dungeons"]))
    stall, best, since, doors = None, -1, None, None
    for tick, rate, dungeons in rates:
        if rate > best * 1.05 or dungeons != doors:
            best, since, doors = max(best, rate), tick, dungeons
        elif lotd_open is not None and tick >= lotd_open and tick - since >= STALL_MINUTES * TICKS_PER_MINUTE:
            stall = since
            break
    first_reset = max(mirror, stall) if mirror is not None and stall is not None else None
    return {"seed": seed, "entries": entries, "firstReset": first_reset, "firstBoss": first_boss, "firstBossDungeon": first_boss_dungeon, "voidOpen": void_open,
            "lotdOpen": lotd_open, "keepOpen": keep_open, "mirror": mirror, "stall": stall, "rates": rates, "deepest": sorted(deepest), "end": samples[-1] if samples else {},
            "ticks": ticks}


def report_autoraid(results, hours):
    def m(t):
        return None if t is None else minutes(t)

    def col(key):
        vals = [m(r[key]) for r in results if r[key] is not None]
        missing = sum(1 for r in results if r[key] is None)
        text = spread(vals, "%.0f") + " min"
        return text + (" (%d of %d seeds not within %g h)" % (missing, len(results), hours) if missing else "")

    out = ["Marrowdeep pacing with auto-raid on and tap power bought whenever the gold allows: %d seeds, "
           "%g simulated hours each" % (len(results), hours), ""]
    out.append("  first boss beaten:           " + col("firstBoss"))
    out.append("  The Void open:                " + col("voidOpen"))
    out.append("  Land of the Dead open (the first dungeon where the reset mirror can drop): " + col("lotdOpen"))
    out.append("  King's Keep open:             " + col("keepOpen"))
    out.append("  the reset mirror first picked up: " + col("mirror"))
    out.append("  first reset worth it (progress stalls there for %d min): %s" % (STALL_MINUTES, col("stall")))
    out.append("  first reset (the mirror in hand and progress stalled): " + col("firstReset"))
    out.append("")
    out.append("  seed  entries  boss   Void   LotD   reset  tap power  gold at the end  hero levels  dungeons entered")
    for r in results:
        e = r["end"]
        f = lambda t: "-" if t is None else "%.0f" % minutes(t)
        out.append("  %-5d %-8d %-6s %-6s %-6s %-6s %-10s %-16.0f %-12s %s" % (
            r["seed"], r["entries"], f(r["firstBoss"]) + ("" if r["firstBossDungeon"] is None else "@%d" % r["firstBossDungeon"]), f(r["voidOpen"]), f(r["lotdOpen"]), f(r["stall"]),
            e.get("clickPower", "-"), e.get("gold", 0), ",".join(map(str, e.get("levels", []))),
            ",".join(map(str, r["deepest"]))))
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
        jobs = [(exe, s, ticks, 1800, dungeon_prices(REPO)) for s in args.seeds]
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
