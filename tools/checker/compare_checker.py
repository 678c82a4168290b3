#!/usr/bin/env python3
"""Runs two builds' data checkers on many broken copies of a data file and
tells where their reports differ.

Each case is the data file with one change to a Heroes, Enemies, Bosses or
Items record (a field deleted, of another form, out of range, a name that
names nothing, a value nested thousands deep...) or to those sections as a
whole. Both programs run `--check-data CASE`; their stdout, stderr and exit
codes must be the same, byte for byte.

    compare_checker.py OLD_BINARY NEW_BINARY DATA_JSON [--jobs 4] [--keep DIR]

Exits 0 when every case matches; prints the first differing cases otherwise.
"""
import argparse
import copy
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

DEPTH = 20000  # a value nested this deep once overflowed the stack of the check

# The values a field is replaced with: every form, the edges of the ranges the
# game lives with, and names that name nothing.
VALUES = [
    None, True, False, "", "zzz", 0, 1, -1, 0.5, 1.5, -7, 59, 60, 1000, 1e7 + 1, 99999999999, 1e300, -1e300,
    [], {}, ["a"], [1], [{}], {"a": 1},
]
DEEP = "deep"  # stands for an array nested DEPTH deep, written as text


def deep_text():
    return "[" * DEPTH + "]" * DEPTH


class Case:
    def __init__(self, name, data, deep_at=None):
        self.name = name
        self.data = data
        self.deep_at = deep_at  # a marker string in the dump to replace by the deep value

    def text(self):
        text = json.dumps(self.data)
        if self.deep_at:
            text = text.replace(json.dumps(self.deep_at), deep_text(), 1)
        return text


def leaf_paths(value, path=()):
    """Every path inside a record, parents before children."""
    yield path
    if isinstance(value, dict):
        for k, v in value.items():
            yield from leaf_paths(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value[:3]):
            yield from leaf_paths(v, path + (i,))


def at(root, path):
    for p in path:
        root = root[p]
    return root


# The fewer values the fields of the records after the first few are given.
SOME_VALUES = [None, "zzz", -1, 0.5, 1e300, []]


def with_record(data, section, key):
    """A copy of the data that shares all but the record data[section][key]."""
    d = dict(data)
    d[section] = copy.copy(data[section])
    d[section][key] = copy.deepcopy(data[section][key])
    return d


def record_cases(data, section, key, extra_values=(), full=True):
    """The cases changing the record data[section][key], field by field; all
    the values for the record's own fields, and also for those nested in it
    when `full`."""
    record = data[section][key]
    label = f"{section}.{key}"
    for path in leaf_paths(record):
        where = label + "".join(f".{p}" if isinstance(p, str) else f"[{p}]" for p in path)
        values = VALUES + list(extra_values) if full or len(path) <= 1 else SOME_VALUES
        for v in values:
            d = with_record(data, section, key)
            if path:
                at(d[section][key], path[:-1])[path[-1]] = copy.deepcopy(v)
            else:
                d[section][key] = copy.deepcopy(v)
            yield Case(f"{where} = {json.dumps(v)}", d)
        marker = "\u0001deep\u0001"
        d = with_record(data, section, key)
        if path:
            at(d[section][key], path[:-1])[path[-1]] = marker
        else:
            d[section][key] = marker
        yield Case(f"{where} = deep", d, marker)
        if path:
            d = with_record(data, section, key)
            parent = at(d[section][key], path[:-1])
            del parent[path[-1]]
            yield Case(f"{where} deleted", d)
        container = at(record, path)
        if isinstance(container, dict):
            d = with_record(data, section, key)
            at(d[section][key], path)["unknownField"] = 1
            yield Case(f"{where}.unknownField added", d)
        if isinstance(container, list):
            d = with_record(data, section, key)
            at(d[section][key], path).clear()
            yield Case(f"{where} emptied", d)


def named_cases(data, section, key, field, names):
    """Cases setting one field of a record to each of some names."""
    for n in names:
        d = with_record(data, section, key)
        d[section][key][field] = n
        yield Case(f"{section}.{key}.{field} = {json.dumps(n)}", d)


def item_keys(items):
    """A few records of every family, and every record with effects, modifiers, stats, a projectile or both hands."""
    chosen, per_family = [], {}
    for key, rec in items.items():
        fam = rec.get("family") if isinstance(rec, dict) else None
        special = any(f in rec for f in ("effects", "modifiers", "twoHanded", "ai", "level", "amount", "charges"))
        bullet = isinstance(rec.get("stats"), dict) and "bullet" in rec["stats"]
        if per_family.get(fam, 0) < 1 or (special and len(chosen) < 14) or bullet:
            chosen.append(key)
            per_family[fam] = per_family.get(fam, 0) + 1
    for fixed in ("gold_pile", "ring_looter", "weapon_bow", "boots_assassin"):
        if fixed in items and fixed not in chosen:
            chosen.append(fixed)
    return chosen


def all_cases(data):
    families = ["weapon", "shield", "chest", "head", "boots", "ring", "usable", "gold", "zzz", ""]
    rarities = ["common", "uncommon", "epic", "legendary", "combine", "zzz"]
    item_names = ["Gold Coins", "Healing Potion", "Great Healing Potion", "Mirror of the Past", "x"]
    ai_texts = ["flee", "flee*random", "flee**random", "*", "zzz", "static*zzz*teleport"]
    extra_item = ["usable", "gold", "items", "emptyItem", "poison", "attackDamage", "protection"]
    extra_actor = ["Warrior", "Necro", "warrior", "bullet", "arrow", "animal", "Mr. Big Stache", "poison"]
    for n, key in enumerate(data.get("Heroes", {})):
        yield from record_cases(data, "Heroes", key, extra_actor, n < 2)
    enemies = list(data.get("Enemies", {}))
    picked = enemies[:4] + [k for k in ("halberdine", "hellwing", "whiskerlord", "none") if k in enemies]
    picked += [k for k in enemies if isinstance(data["Enemies"][k], dict) and
               any(f in data["Enemies"][k] for f in ("effects", "ai"))][:6]
    for n, key in enumerate(dict.fromkeys(picked)):
        yield from record_cases(data, "Enemies", key, extra_actor, n < 2)
        yield from named_cases(data, "Enemies", key, "rarity", rarities)
        yield from named_cases(data, "Enemies", key, "ai", ai_texts)
    for i in range(len(data.get("Bosses", []))):
        yield from record_cases(data, "Bosses", i, extra_actor, i < 1)
        yield from named_cases(data, "Bosses", i, "ai", ai_texts)
    for n, key in enumerate(item_keys(data.get("Items", {}))):
        yield from record_cases(data, "Items", key, extra_item, n < 3 or n % 6 == 0)
        yield from named_cases(data, "Items", key, "family", families)
        yield from named_cases(data, "Items", key, "rarity", rarities)
        yield from named_cases(data, "Items", key, "name", item_names)
        yield from named_cases(data, "Items", key, "twoHanded", [True, False, 0, 1, -2.5, "yes", None])
        yield from named_cases(data, "Items", key, "ai", ["loot", "zzz", "", "loot*flee"])
    # Whole sections and the records the game looks up by name.
    for section in ("Heroes", "Enemies", "Bosses", "Items"):
        for v in (None, 3, "x", [], {}, [{}], {"a": {}}):
            d = copy.deepcopy(data)
            d[section] = v
            yield Case(f"{section} = {json.dumps(v)}", d)
        d = copy.deepcopy(data)
        del d[section]
        yield Case(f"{section} deleted", d)
    for section, keys in (("Heroes", ("warrior", "wizard")), ("Enemies", ("rat", "whiskerlord", "none")),
                          ("Items", ("gold_pile", "ring_heal", "weapon_bow"))):
        for key in keys:
            if key in data.get(section, {}):
                d = copy.deepcopy(data)
                del d[section][key]
                yield Case(f"{section}.{key} deleted", d)
    d = copy.deepcopy(data)
    d["Bosses"] = d["Bosses"][:2]
    yield Case("Bosses cut to two", d)
    d = copy.deepcopy(data)
    d["Effects"] = {}
    yield Case("Effects emptied", d)
    d = copy.deepcopy(data)
    del d["Effects"]
    yield Case("Effects deleted", d)
    # A family a dungeon spawns from that lacks a rarity.
    d = copy.deepcopy(data)
    for rec in d["Enemies"].values():
        if isinstance(rec, dict) and rec.get("rarity") == "epic":
            rec["rarity"] = "common"
    yield Case("no epic enemies", d)


def run(binary, path):
    p = subprocess.run([binary, "--check-data", path], capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("data")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", help="folder to keep the differing cases in")
    ap.add_argument("--every", type=int, default=1, help="run every N-th case only (a quick look)")
    ap.add_argument("--show", type=int, default=5, help="differing cases to print")
    args = ap.parse_args()
    with open(args.data) as f:
        data = json.load(f)
    cases = list(all_cases(data))[:: args.every]
    work = tempfile.mkdtemp(prefix="compare-checker-")

    def one(i_case):
        i, case = i_case
        path = os.path.join(work, f"case{i}.json")
        with open(path, "w") as f:
            f.write(case.text())
        old, new = run(args.old, path), run(args.new, path)
        same = old == new
        if same:
            os.remove(path)
        return i, case.name, path, old, new, same, old[0] != 0

    differing, broken = [], 0
    with ThreadPoolExecutor(args.jobs) as pool:
        for i, name, path, old, new, same, reported in pool.map(one, enumerate(cases)):
            broken += reported
            if not same:
                differing.append((i, name, path, old, new))
    print(f"{len(cases)} cases, {broken} reported broken by the old checker, {len(differing)} differ")
    for i, name, path, old, new in differing[: args.show]:
        print(f"--- case {i}: {name} ({path})")
        print(f"old exit {old[0]}:\n{old[2].decode(errors='replace')[:2000]}")
        print(f"new exit {new[0]}:\n{new[2].decode(errors='replace')[:2000]}")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        for i, name, path, old, new in differing:
            os.replace(path, os.path.join(args.keep, f"case{i}.json"))
    if not differing:
        os.rmdir(work) if not os.listdir(work) else None
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
