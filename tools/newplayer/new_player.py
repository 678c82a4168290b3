#!/usr/bin/env python3
"""A new player, from the title screen to the final boss and the first reset,
played by taps, drags and keys only.

The player starts on a fresh data folder (no save), taps through the heroes'
lessons, then raids with AUTO on, taps enemies and hurt heroes, buys tap power,
puts better loot on the heroes, sells what nobody needs, unlocks each door it
can pay for by tapping it where it is drawn, opens the gate of The End, fights
the final boss and at last looks into the Mirror of the Past.

A script is timed, not reactive, so the player looks at the screen the way the
pacing tool does: seeded headless runs are exact, so the game is played from
the start with the script so far and dumps its state every second; at the first
dump where the player would do something new (a door to tap, an item to drag),
those touches are added to the script after that tick and the game is played
again. What the player reads from a dump is what a person sees on the screen:
the doors and their labels, the purse, the bag, the heroes' gear and life.
The script holds only `tap`, `down`/`move`/`up`, `drag`, `dragcell`, `key`,
`keydown`/`keyup`, `press`, `tapenemy` and `taphero` (and `dump`).

    python3 tools/newplayer/new_player.py build/marrowdeep
    python3 tools/newplayer/new_player.py build/marrowdeep --seed 3 --until void --script-out /tmp/s.txt

It prints a timeline: the tick and the minutes of game time at which the
lessons end, each door is unlocked and first entered, each boss falls, The End
is entered, the final boss falls and the first reset is made, with the gold,
the heroes' levels and the party's size at each. Exit code 0 when the goal
(--until, the first reset by default) was reached, 1 when not.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

TICKS_PER_MINUTE = 3600
DUMP_EVERY = 60
# How far past the last added touch a replay looks for the next decision: a
# short look first, twice as far each time nothing is found, up to the most.
FIRST_WINDOW = 2 * TICKS_PER_MINUTE
MOST_WINDOW = 32 * TICKS_PER_MINUTE

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# The base: each door's cell (the gate of The End by its left half) and the
# heroes the party needs before the door is built.
WILDLANDS, VOID, LAND_OF_THE_DEAD, KINGS_KEEP, THE_END = 0, 1, 2, 3, 5
DOOR_CELLS = {WILDLANDS: (6, 14), VOID: (23, 14), LAND_OF_THE_DEAD: (11, 7), KINGS_KEEP: (18, 7), THE_END: (14, 19)}
HEROES_NEEDED = {WILDLANDS: 0, VOID: 2, LAND_OF_THE_DEAD: 3, KINGS_KEEP: 4, THE_END: 0}
DUNGEON_NAMES = {WILDLANDS: "Wildlands", VOID: "The Void", LAND_OF_THE_DEAD: "Land of the Dead",
                 KINGS_KEEP: "King's Keep", THE_END: "The End"}
TILE = 32
# The tutorial's steps (flow/Tutorial.cpp): the base's doors open, the chest button shown.
DOORS_OPEN_STEP = 5
INVENTORY_SHOWN_STEP = 3
# The hero columns at the top of the screen (ui/ItemUI.cpp), where an item is dropped to put it on.
HERO_COLUMNS = (0, 198, 394, 592, 790)
DROP_Y = 120
FINAL_BOSS = "Mr. Big Stache"
MIRROR = "Mirror of the Past"
RARITY_RANK = {"common": 0, "uncommon": 1, "epic": 2, "legendary": 3, "combine": 4}
SLOTS = ("weapon", "shield", "chest", "head", "boots", "ring1", "ring2", "ring3", "ring4", "ring5")
RINGS = SLOTS[5:]
# Habits kept from the end of the lessons on, in ticks between two of them.
TAP_EVERY = 20
TAP_POWER_EVERY = 600
EQUIP_EVERY = 5 * TICKS_PER_MINUTE
MOVES_AT_ONCE = 8
BAG_CELLS = 69


def dungeon_prices(repo=REPO):
    with open(os.path.join(repo, "assets", "data", "dungeons.json")) as f:
        return [float(d.get("price", 0)) for d in json.load(f)["Dungeons"]]


def unlocked(dungeons, index):
    digits = str(dungeons)
    return index == WILDLANDS or (index < len(digits) and digits[index] == "1")


def door_point(dump, index):
    """Where a base door is drawn on the stage, from the camera on the screen."""
    cam = dump["camera"]
    cx, cy = DOOR_CELLS[index]
    s = cam["scale"]
    return round(cam["x"] + (cx * TILE + TILE / 2) * s, 1), round(cam["y"] + (cy * TILE + TILE / 2) * s, 1)


def hero_drop_x(index):
    return (HERO_COLUMNS[index] + HERO_COLUMNS[index + 1]) // 2


def worth(item):
    """What an item is worth to the player: its price (it grows with the level), then its rarity."""
    if not item or item.get("texture") == "emptyItem" or "family" not in item:
        return (-1, -1)
    return (float(item.get("price", 0)), RARITY_RANK.get(item.get("rarity"), 0))


def keeps(item):
    """Items the player never sells: usables (potions, scrolls, the mirror), soulbound or soul-linked gear."""
    return item.get("family") == "usable" or item.get("soulbound") or item.get("soulLink")


class NewPlayer:
    """What a person does on seeing the screen a dump shows. `decide` returns the
    touches to add right after the dump's tick, or nothing; the player's memory
    is a plain dict, so it can be copied where a decision is kept."""

    def __init__(self, prices):
        self.prices = prices
        self.m = {"lastLesson": -10**9, "lastEquip": -10**9, "habitsFrom": None, "lastDoor": -10**9,
                  "endTries": 0, "finalBeaten": False, "mirrorUsed": False, "sawBoss": False,
                  "farmUntil": -1, "last": WILDLANDS, "busy": []}

    def copy(self):
        other = NewPlayer(self.prices)
        other.m = json.loads(json.dumps(self.m))
        return other

    # ------------------------------------------------------------ the lessons
    def lessons(self, d, t):
        if t - self.m["lastLesson"] < 90:
            return []
        state, lesson, step = d["state"], d["tutorialState"], d["tutorial"]
        acts = []
        if state == "menu":
            acts = [(1, "tap 20 20")]
        elif lesson in ("Intro", "Reset") and step == DOORS_OPEN_STEP:
            acts = [(1, "tap %s %s" % door_point(d, WILDLANDS))]
        elif lesson in ("Intro", "Reset", "Dungeon0"):
            acts = [(1, "tap 400 200")]
        elif lesson == "Kill0" and step == INVENTORY_SHOWN_STEP and not d["inventoryOpen"]:
            acts = [(1, "key space")]
        elif lesson == "Equip0":
            if not d["inventoryOpen"]:
                acts = [(1, "key space")]
            else:
                gear = [w for w in d["inventory"] if w["item"].get("family") not in (None, "usable", "gold")]
                if gear:
                    c = gear[0]["cell"]
                    acts = [(1, "dragcell %d %d %d %d 12" % (c[0], c[1], hero_drop_x(0), DROP_Y)), (30, "key space")]
        if acts:
            self.m["lastLesson"] = t
        return acts

    # ------------------------------------------------------------ the gear
    def bag_plan(self, d):
        """Drags that put better bag items on the heroes, and the junk to sell."""
        heroes = d["equipment"]
        bag = {tuple(w["cell"]): w["item"] for w in d["inventory"] if w["item"].get("family")}
        used, drags = set(), []
        for h, hero in enumerate(heroes[:4]):
            slots = hero["slots"]
            for slot in SLOTS:
                family = "ring" if slot in RINGS else slot
                if slot in RINGS:
                    # A ring dropped on a hero goes to the first free ring slot, else the fifth.
                    free = [r for r in RINGS if worth(slots.get(r)) < (0, 0)]
                    if slot != (free[0] if free else "ring5"):
                        continue
                worn = slots.get(slot)
                bar = worth(worn)
                if family == "shield" and (slots.get("weapon") or {}).get("twoHanded"):
                    continue
                best = None
                for cell, item in bag.items():
                    if cell in used or item.get("family") != family:
                        continue
                    value = worth(item)
                    if family == "weapon" and item.get("twoHanded"):
                        # Both hands: it must beat the weapon and the shield together.
                        shield = worth(slots.get("shield"))
                        value = (value[0] - max(0.0, shield[0]), value[1])
                    if value > bar:
                        best, bar = cell, value
                if best:
                    used.add(best)
                    drags.append((best, h))
                    slots = dict(slots)
                    slots[slot] = bag[best]
                    hero["slots"] = slots
        worst_worn = {}
        for hero in heroes:
            for slot, item in hero["slots"].items():
                family = "ring" if slot in RINGS else slot
                v = worth(item)
                worst_worn[family] = min(worst_worn.get(family, v), v)
        junk = []
        if len(bag) >= 40:
            for cell, item in bag.items():
                if cell in used or keeps(item) or item.get("family") == "gold":
                    continue
                if worth(item) <= worst_worn.get(item.get("family"), (-1, -1)) or len(bag) - len(junk) > 30:
                    junk.append(cell)
        return drags, junk

    def gear(self, d, t):
        if t - self.m["lastEquip"] < EQUIP_EVERY or d["inventoryOpen"] or d["question"] or d["draggedUID"] != -1:
            return []
        if d["state"] not in ("base", "dungeon"):
            return []
        drags, junk = self.bag_plan(d)
        if not drags and not junk:
            return []
        # A few at a time, the rest soon after; each list from its last cell
        # back, so that a cell not dragged yet holds what it held even if the
        # bag sorts itself meanwhile.
        drags = sorted(drags, key=lambda dh: (dh[0][1], dh[0][0]), reverse=True)[:MOVES_AT_ONCE]
        junk = sorted(junk, key=lambda c: (c[1], c[0]), reverse=True)[:MOVES_AT_ONCE - len(drags)]
        more = len(drags) + len(junk) == MOVES_AT_ONCE
        self.m["lastEquip"] = t - (EQUIP_EVERY - DUMP_EVERY if more else 0)
        acts, at = [(1, "key space")], 20
        # While the panel is open the holes stay: every cell keeps its item.
        for (cx, cy), h in drags:
            acts.append((at, "dragcell %d %d %d %d 8" % (cx, cy, hero_drop_x(h), DROP_Y)))
            at += 12
        if junk:
            acts.append((at, "keydown shift"))
            at += 1
            for cx, cy in junk:
                acts.append((at, "dragcell %d %d 400 %d 4" % (cx, cy, DROP_Y)))
                at += 6
            acts.append((at, "keyup shift"))
            at += 1
        acts.append((at + 2, "key space"))
        self.busy(t, at + 3)
        return acts

    def busy(self, t, ticks):
        """The hands are on the bag: no taps on enemies or heroes meanwhile (a
        tap that lands on no one closes the panel)."""
        self.m["busy"].append([t, t + ticks + 1])

    # ------------------------------------------------------------ the doors
    def doors(self, d, t):
        """In the base: unlock the next door the purse allows, enter the deepest open one."""
        if d["state"] != "base" or d["question"] or t - self.m["lastDoor"] < DUMP_EVERY:
            return []
        dungeons, gold, size = d["dungeons"], d["gold"], len(d["heroes"])
        shown = [i for i in (WILDLANDS, VOID, LAND_OF_THE_DEAD, KINGS_KEEP) if size >= HEROES_NEEDED[i]]
        four = all(unlocked(dungeons, i) for i in (WILDLANDS, VOID, LAND_OF_THE_DEAD, KINGS_KEEP))
        act = None
        for i in reversed(shown):
            if not unlocked(dungeons, i) and gold >= self.prices[i]:
                act = i  # unlock it
                break
        if act is None and four and not unlocked(dungeons, THE_END) and gold >= self.prices[THE_END]:
            act = THE_END
        if act is None:
            want = self.target(d, t, shown)
            if want is not None and want != self.m["last"]:
                act = want
        if act is None:
            return []
        self.m["lastDoor"] = t
        if act == THE_END and unlocked(dungeons, THE_END):
            self.m["endTries"] += 1
        return [(1, "tap %s %s" % door_point(d, act))]

    def target(self, d, t, shown):
        """The dungeon to raid: the deepest open one; The End when it is open, but
        after a lost fight there a spell in King's Keep to grow stronger."""
        dungeons = d["dungeons"]
        if unlocked(dungeons, THE_END) and not self.m["finalBeaten"] and t >= self.m["farmUntil"]:
            return THE_END
        return max(i for i in shown if unlocked(dungeons, i))

    # ------------------------------------------------------------ the rest
    def decide(self, d, t):
        lesson = d["tutorialState"]
        if d["resetLevel"] >= 1:
            self.m["mirrorUsed"] = True
        if lesson not in ("Ended", "Dead"):
            return self.lessons(d, t)
        acts = []
        if self.m["habitsFrom"] is None:
            self.m["habitsFrom"] = t + 1
            acts.append((1, "# lessons over: habits from here"))
        if d["state"] == "dungeon":
            # The base is built from the first dungeon's records: the last raid is remembered.
            self.m["last"] = d["dungeon"]
        if d["dungeon"] == THE_END and d["state"] == "dungeon":
            alive = [e for e in d["enemies"] if e.get("name") == FINAL_BOSS and not e.get("dead")]
            if alive:
                self.m["sawBoss"] = True
            elif self.m["sawBoss"] and any(not h["dead"] for h in d["heroes"]):
                self.m["finalBeaten"] = True
        if d["state"] == "base" and self.m["sawBoss"] and not self.m["finalBeaten"] and self.m["last"] == THE_END:
            # Lost there: raid King's Keep for a while first.
            self.m["sawBoss"] = False
            self.m["farmUntil"] = t + 15 * TICKS_PER_MINUTE
        if self.m["finalBeaten"] and not self.m["mirrorUsed"] and d["state"] == "base" and not d["question"]:
            # The mirror, dragged onto a hero like any usable item.
            mirror = [w for w in d["inventory"] if w["item"].get("name") == MIRROR]
            if mirror and t - self.m["lastEquip"] >= 60:
                self.m["lastEquip"] = t
                c = mirror[0]["cell"]
                if not d["inventoryOpen"]:
                    self.busy(t, 41)
                    return [(1, "key space"), (20, "dragcell %d %d %d %d 8" % (c[0], c[1], hero_drop_x(0), DROP_Y)),
                            (40, "key space")]
        if d["menu"]["screen"] == "pause":
            return [(1, "key esc")]
        if d["state"] in ("base", "dungeon") and not d["autoRaid"] and d["hud"].get("autoRaid", 0) > 0.4:
            if d["state"] == "dungeon" or self.target(d, t, [WILDLANDS]) == self.m["last"]:
                acts.append((1, "press autoRaid"))
        acts += self.doors(d, t)
        if not acts or all(a[1].startswith("#") for a in acts):
            acts += self.gear(d, t)
        return acts


def habits(start, end, busy=()):
    """The player's steady touches: the nearest enemy (Control held, so that an
    enemy under a HUD button is tapped and not the button), the most hurt hero,
    and the tap-power panel now and then; none while the hands are busy."""
    lines = []
    spans = sorted(busy)
    for t in range(start, end, TAP_EVERY):
        if any(a <= t <= b for a, b in spans):
            continue
        if (t // TAP_EVERY) % 2:
            lines += [(t, "keydown ctrl"), (t, "tapenemy"), (t, "keyup ctrl")]
        else:
            lines.append((t, "taphero"))
    for t in range(start + 7, end, TAP_POWER_EVERY):
        lines.append((t, "press tapPower"))
    return lines


# What a person can do: touches, drags of what is drawn, keys, and the taps
# on a shown enemy, hero or control; `dump` only records.
PERSON_VERBS = {"tap", "down", "move", "up", "drag", "dragcell", "dragslot", "tapenemy", "taphero", "key", "keydown",
                "keyup", "press", "dump"}


def write_script(path, lines):
    ordered = sorted(lines, key=lambda x: x[0])
    for t, what in ordered:
        if not what.startswith("#") and what.split()[0] not in PERSON_VERBS:
            raise ValueError("tick %d: '%s' is not something a person can do" % (t, what))
    with open(path, "w") as f:
        for t, what in ordered:
            if what.startswith("#"):
                f.write("%s\n" % what)
            else:
                f.write("at %d %s\n" % (t, what))


def play(exe, seed, lines, dump_from, ticks, folder):
    """Plays the script from a fresh data folder; the dumps from dump_from on, by tick."""
    data = os.path.join(folder, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    dumps = os.path.join(folder, "dumps")
    shutil.rmtree(dumps, ignore_errors=True)
    os.makedirs(dumps)
    first = dump_from + (-dump_from) % DUMP_EVERY
    ticks_dumped = list(range(max(first, DUMP_EVERY), ticks, DUMP_EVERY))
    all_lines = list(lines) + [(t, "dump " + os.path.join(dumps, "%d.json" % t)) for t in ticks_dumped]
    script = os.path.join(folder, "script.txt")
    write_script(script, all_lines)
    run = subprocess.run([exe, "--headless", "--mute", "--seed", str(seed), "--progress", "0", "--ticks", str(ticks),
                          "--script", script, "--data-dir", data], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("the game exited %d: %s" % (run.returncode, run.stderr[-600:]))
    for t in ticks_dumped:
        p = os.path.join(dumps, "%d.json" % t)
        if os.path.exists(p):
            with open(p) as f:
                yield t, json.load(f)


# ---------------------------------------------------------------- the timeline

def summary(d):
    return {"gold": d["gold"], "levels": [h["level"] for h in d["heroes"]], "party": len(d["heroes"])}


class Timeline:
    def __init__(self):
        self.events = []  # (tick, text, summary)
        self.seen = set()

    def note(self, key, t, text, d):
        if key in self.seen:
            return
        self.seen.add(key)
        self.events.append((t, text, summary(d)))

    def watch(self, t, d, player):
        lesson = d["tutorialState"]
        if lesson in ("Ended", "Dead"):
            self.note("lessons", t, "lessons done", d)
        for i in (VOID, LAND_OF_THE_DEAD, KINGS_KEEP, THE_END):
            if unlocked(d["dungeons"], i):
                self.note(("open", i), t, "%s unlocked" % DUNGEON_NAMES[i], d)
        if d["state"] == "dungeon" and d["dungeon"] in DUNGEON_NAMES:
            self.note(("in", d["dungeon"]), t, "%s first entered" % DUNGEON_NAMES[d["dungeon"]], d)
        for i, beaten in enumerate(d["bosses"]):
            if beaten:
                self.note(("boss", i), t, "%s boss beaten" % DUNGEON_NAMES[i], d)
        if player.m["finalBeaten"]:
            self.note("final", t, "final boss beaten", d)
        if any(w["item"].get("name") == MIRROR for w in d["inventory"]):
            self.note("mirror", t, "mirror in the bag", d)
        if d["resetLevel"] >= 1:
            self.note("reset", t, "first reset", d)
            if d["state"] == "dungeon" and d["tutorialState"] == "Ended" and self.has("resetLines"):
                self.note("afterReset", t, "%s entered after it" % DUNGEON_NAMES.get(d["dungeon"], d["dungeon"]), d)
            if d["tutorialState"] == "Reset":
                self.note("resetLines", t, "the reset's lines begin", d)
        if d["state"] == "dungeon" and d["dungeon"] in DUNGEON_NAMES and not unlocked(d["dungeons"], d["dungeon"]):
            self.note("fault", t, "FAULT: in the locked %s" % DUNGEON_NAMES[d["dungeon"]], d)

    def has(self, key):
        return key in self.seen

    def text(self):
        out = ["  %-9s %-8s %-28s %-10s %-6s %s" % ("tick", "minutes", "event", "gold", "party", "hero levels")]
        for t, what, s in sorted(self.events, key=lambda e: e[0]):
            out.append("  %-9d %-8.1f %-28s %-10.0f %-6d %s" % (t, t / TICKS_PER_MINUTE, what, s["gold"], s["party"],
                                                               ",".join(map(str, s["levels"]))))
        return "\n".join(out)


GOALS = {"lessons": "lessons", "boss": ("boss", WILDLANDS), "void": ("in", VOID), "keep": ("in", KINGS_KEEP),
         "end": ("in", THE_END), "final": "final", "reset": "afterReset"}


def run_player(exe, seed, hours, until, folder, log=None):
    """The player's whole game: the script grows decision by decision.
    Returns the timeline, the script and whether the goal was reached."""
    prices = dungeon_prices()
    limit = int(hours * 60 * TICKS_PER_MINUTE)
    goal = GOALS[until]
    lines = []  # the script's decided touches
    player, timeline = NewPlayer(prices), Timeline()
    committed = 0  # the dumps up to here were read by the player already
    replays, window = 0, FIRST_WINDOW
    while committed < limit:
        end = min(limit, committed + window)
        base = lines + (habits(player.m["habitsFrom"], end + 1000, player.m["busy"]) if player.m["habitsFrom"] else [])
        replays += 1
        decided = None
        last = committed
        for t, d in play(exe, seed, base, committed + 1, end, folder):
            last = t
            trial = player.copy()
            acts = trial.decide(d, t)
            timeline.watch(t, d, trial)
            if timeline.has("fault"):
                return timeline, lines, trial, False, replays
            if timeline.has(goal):
                player = trial
                committed = t
                decided = "goal"
                break
            if acts:
                player = trial
                lines += [(t + off, what) for off, what in acts]
                committed = t + max(off for off, _ in acts)
                decided = acts
                if log:
                    log("tick %d (%.1f min) %s %s %s: %s" % (t, t / TICKS_PER_MINUTE, d["state"], d["tutorialState"], d["tutorial"], "; ".join(a for _, a in acts)))
                break
            player = trial
        if decided == "goal":
            return timeline, lines, player, True, replays
        if decided is None:
            committed = max(last, end)
            window = min(MOST_WINDOW, window * 2)
        else:
            window = FIRST_WINDOW
    return timeline, lines, player, False, replays


def main(argv=None):
    p = argparse.ArgumentParser(description="A scripted new player from the title to the first reset.")
    p.add_argument("exe", nargs="?", default=os.path.join(REPO, "build", "marrowdeep"))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--hours", type=float, default=6, help="simulated hours at most (default 6)")
    p.add_argument("--until", choices=sorted(GOALS), default="reset", help="the goal (default: the first reset)")
    p.add_argument("--script-out", metavar="FILE", help="also write the player's script to FILE")
    p.add_argument("--verbose", action="store_true", help="print each decision")
    args = p.parse_args(argv)
    exe = os.path.abspath(args.exe)
    if not os.access(exe, os.X_OK):
        p.error("cannot run the game at '%s'" % exe)
    with tempfile.TemporaryDirectory(prefix="md-newplayer-") as folder:
        log = (lambda s: print(s, flush=True)) if args.verbose else None
        timeline, lines, player, reached, replays = run_player(exe, args.seed, args.hours, args.until, folder, log)
    if args.script_out:
        write_script(args.script_out, lines + (habits(player.m["habitsFrom"], timeline.events[-1][0] + 1, player.m["busy"])
                                               if player.m["habitsFrom"] and timeline.events else []))
    print("Marrowdeep, a new player by taps, drags and keys: seed %d, goal %s, %d replays" % (
        args.seed, args.until, replays))
    print(timeline.text())
    if not reached:
        print("NOT REACHED: %s within %g simulated hours" % (args.until, args.hours))
    return 0 if reached else 1


if __name__ == "__main__":
    sys.exit(main())
