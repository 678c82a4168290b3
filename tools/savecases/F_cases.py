#!/usr/bin/env python3
"""Tries the save generations, bounds and import cases against real game processes.

Usage: F_cases.py path/to/marrowdeep

Each case runs in a scratch folder of its own, with HOME and XDG_DATA_HOME pointed into it (the game's
data folder is then XDG_DATA_HOME/marrowdeep), and prints one Markdown table row: the case, what the game
did (exit code and its message lines), what was kept in the data folder, and whether anything outside the
data folder changed. Only the command line of the game is used.
"""
import copy
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile


class Scratch:
    def __init__(self, binary):
        self.binary = os.path.abspath(binary)
        self.root = tempfile.mkdtemp(prefix="md-fcases-")
        self.home = os.path.join(self.root, "home")
        self.xdg = os.path.join(self.root, "xdg")
        self.data = os.path.join(self.xdg, "marrowdeep")
        os.makedirs(self.home)
        os.makedirs(self.data)
        self.env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=self.xdg)
        self.outside_before = None

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def path(self, *names):
        return os.path.join(self.data, *names)

    def run(self, args, script=None):
        if script is not None:
            sfile = os.path.join(self.root, "script.txt")
            with open(sfile, "w") as f:
                f.write(script)
            args = args + ["--script", sfile]
        proc = subprocess.run([self.binary] + args, env=self.env, cwd=self.root, capture_output=True, text=True,
                              timeout=300)
        return proc.returncode, proc.stdout + proc.stderr

    def session(self, ticks=30, script=None):
        return self.run(["--headless", "--mute", "--seed", "1", "--progress", "0", "--ticks", str(ticks)], script)

    def outside(self):
        """A listing of the scratch folder outside the data folder (names, sizes, times of change)."""
        out = []
        for top, dirs, files in os.walk(self.root):
            if os.path.abspath(top).startswith(os.path.abspath(self.data)):
                continue
            for name in sorted(dirs + files):
                p = os.path.join(top, name)
                if os.path.abspath(p) == os.path.abspath(self.data) or name in ("script.txt",):
                    continue
                st = os.lstat(p)
                out.append((os.path.relpath(p, self.root), st.st_size, st.st_mtime_ns))
        return sorted(out)

    def mark_outside(self):
        self.outside_before = self.outside()

    def outside_changed(self):
        return "no" if self.outside() == self.outside_before else "YES"

    def write(self, name, value):
        with open(self.path(name) if not os.path.isabs(name) else name, "w") as f:
            f.write(value if isinstance(value, str) else json.dumps(value))

    def read(self, name):
        with open(self.path(name)) as f:
            return json.load(f)


def summary_of(path):
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError, RecursionError):
        return "not JSON (or nested too deep to read here)"
    game = doc.get("game", doc) if isinstance(doc, dict) else None
    if not isinstance(game, dict) or "gold" not in game:
        return "no saved game"
    levels = [game[h]["level"] for h in ("Warrior", "Healer", "Archer", "Necro")
              if isinstance(game.get(h), dict) and "level" in game[h]]
    text = "gold %s, reset %s, levels %s" % (game.get("gold"), game.get("reset"), levels)
    if game.get("version", 1) != 1:
        text += ", version %s" % game.get("version")
    return text


def kept(s):
    rows = []
    for top, _dirs, files in os.walk(s.data):
        for name in sorted(files):
            p = os.path.join(top, name)
            rel = os.path.relpath(p, s.data)
            shown = rel
            if ".faulty-" in rel or ".damaged-" in rel:
                shown = rel.split("-")[0] + "-TIME"
            if rel.startswith("generations"):
                shown = "generations/GEN"
            rows.append("%s (%d B; %s)" % (shown, os.path.getsize(p), summary_of(p)))
    return "<br>".join(sorted(rows)) or "nothing"


def said(code, output):
    lines = [l[len("marrowdeep: "):] if l.startswith("marrowdeep: ") else l for l in output.splitlines() if l.strip()]
    lines = [l for l in lines if not l.startswith("save: ")] or lines
    text = " / ".join(lines[:2]) if lines else "(nothing)"
    if len(text) > 260:
        text = text[:257] + "..."
    return "exit %d: %s" % (code, text.replace("|", "\\|"))


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def base_save(s, party=False):
    """A sound save made by the game itself: a new game's, or a party of four at level 6."""
    code, out = s.session(script="at 1 party 6\nat 2 save\nat 3 quit\n" if party else "at 1 save\nat 2 quit\n")
    if code != 0:
        raise RuntimeError("the game did not make a save: " + out)
    store = s.read("marrowdeep.json")
    for name in os.listdir(s.data):
        p = s.path(name)
        if os.path.isdir(p):
            shutil.rmtree(p)
        else:
            os.remove(p)
    return store


def with_gold(store, gold):
    store = copy.deepcopy(store)
    store["game"]["gold"] = gold
    return store


def shared_uids(store):
    store = copy.deepcopy(store)
    sword = {"name": "Sword", "family": "weapon", "texture": "long_sword", "level": 2, "UID": 7}
    store["game"]["inventory"] = [dict(sword) for _ in store["game"]["inventory"]]
    for hero in ("Warrior", "Healer", "Archer", "Necro"):
        for item in store["game"].get(hero, {}).get("equipment", {}).values():
            if isinstance(item, dict) and "UID" in item:
                item["UID"] = 7
    return store


def unsound_newest(label, make):
    """The newest save replaced by make(sound store); the previous generation a sound save of 100 gold."""
    def case(s):
        good = base_save(s)
        s.write("marrowdeep.json.bak", with_gold(good, 100))
        s.write("marrowdeep.json", make(with_gold(good, 300)))
        bak = md5(s.path("marrowdeep.json.bak"))
        s.mark_outside()
        code, out = s.session()  # one save, at the end
        note = "; .bak as it was" if md5(s.path("marrowdeep.json.bak")) == bak else "; .bak CHANGED"
        gens = s.path("generations")
        if os.path.isdir(gens) and any(md5(os.path.join(gens, g)) == bak for g in os.listdir(gens)):
            note += ", and a copy of it in generations/"
        return label, said(code, out), kept(s) + note
    case.label = label
    return case


def no_previous(label, make):
    def case(s):
        good = base_save(s)
        s.write("marrowdeep.json", make(with_gold(good, 300)))
        s.mark_outside()
        code, out = s.session()
        return label, said(code, out), kept(s)
    case.label = label
    return case


def newer_version(s):
    good = base_save(s)
    newer = with_gold(good, 300)
    newer["game"]["version"] = 99
    newer["game"]["cape"] = {"colour": "red"}
    s.write("marrowdeep.json", newer)
    before = md5(s.path("marrowdeep.json"))
    s.mark_outside()
    code, out = s.session(ticks=4000)
    note = "; save unchanged" if md5(s.path("marrowdeep.json")) == before else "; save REWRITTEN"
    return "newest save of version 99 (4000 ticks)", said(code, out), kept(s) + note


def high_levels(s):
    store = base_save(s, party=True)
    for hero, level in zip(("Warrior", "Healer", "Archer", "Necro"), (992, 991, 1054, 1071)):
        store["game"][hero]["level"] = level
    store["game"]["reset"] = 100
    s.write("marrowdeep.json", store)
    s.mark_outside()
    s.session()
    code, out = s.session()
    return "levels [992, 991, 1054, 1071], reset 100; two sessions", said(code, out), kept(s)


def reset_script(s):
    base_save(s)
    s.mark_outside()
    code, out = s.session(script="at 1 resetlevel 150\nat 2 save\nat 3 quit\n")
    code2, out2 = s.session()
    return "script resetlevel 150, then a session", said(code, out) + "; then " + said(code2, out2), kept(s)


def seven_sessions(s):
    s.mark_outside()
    for i in range(7):
        code, out = s.session(script="at 1 tap 400 300\nat %d save\nat %d quit\n" % (2 + i, 3 + i))
    gens = os.listdir(s.path("generations")) if os.path.isdir(s.path("generations")) else []
    return "seven sessions", said(code, out) + " (%d generations kept)" % len(gens), kept(s)


def import_own(which):
    def case(s):
        good = base_save(s)
        s.write("marrowdeep.json", with_gold(good, 100))
        s.session()
        s.session()  # now there is a .bak and a generation
        if which == "generation":
            source = os.path.join(s.path("generations"), sorted(os.listdir(s.path("generations")))[-1])
        else:
            source = s.path("marrowdeep.json" + (".bak" if which == ".bak" else ""))
        with open(source) as f:
            store = json.load(f)
        store["game"]["gold"] = 4242
        copy_path = os.path.join(s.root, "copy.json")
        with open(copy_path, "w") as f:
            json.dump(store, f)
        s.mark_outside()
        code, out = s.run(["--import-save", copy_path])
        return case.label, said(code, out), kept(s)
    case.label = "--import-save of the game's own %s (gold set to 4242)" % which
    return case


def import_refused(label, make, newer_in_place=False):
    def case(s):
        good = base_save(s)
        s.write("marrowdeep.json", with_gold(good, 100))
        if newer_in_place:
            newer = with_gold(good, 100)
            newer["game"]["version"] = 99
            s.write("marrowdeep.json", newer)
        text = make(with_gold(good, 4242)["game"])
        bad = os.path.join(s.root, "bad.json")
        with open(bad, "w") as f:
            f.write(text)
        before = md5(s.path("marrowdeep.json"))
        s.mark_outside()
        code, out = s.run(["--import-save", bad])
        note = "; save unchanged" if md5(s.path("marrowdeep.json")) == before else "; save CHANGED"
        return label, said(code, out), kept(s) + note
    case.label = label
    return case


def deep(record):
    nest = "1"
    for _ in range(5000):
        nest = "[" + nest + "]"
    text = json.dumps(record)
    return "{\"junk\": " + nest + ", " + text[1:]


def newer_record(record):
    record = dict(record)
    record["version"] = 99
    return json.dumps(record)


CASES = [
    unsound_newest("newest save {\"game\":5}, sound .bak", lambda st: {"game": 5}),
    unsound_newest("newest save with \"gold\":\"123456\", sound .bak", lambda st: with_gold(st, "123456")),
    unsound_newest("newest save with 69 cells and the worn items all UID 7, sound .bak", shared_uids),
    no_previous("newest save with \"gold\":\"123456\", no .bak", lambda st: with_gold(st, "123456")),
    no_previous("newest save {\"game\":5}, no .bak", lambda st: {"game": 5}),
    newer_version,
    high_levels,
    reset_script,
    seven_sessions,
    import_own("save file"),
    import_own(".bak"),
    import_own("generation"),
    import_refused("--import-save of a record with a field nested 5,000 deep", deep),
    import_refused("--import-save of a record with items sharing UID 7",
                   lambda r: json.dumps(shared_uids({"game": r})["game"])),
    import_refused("--import-save of a version 99 record", newer_record),
    import_refused("--import-save over a version 99 save in the data folder", json.dumps, newer_in_place=True),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    print("| case | what the game did | kept in the data folder | changed outside it |")
    print("|---|---|---|---|")
    for case in CASES:
        s = Scratch(sys.argv[1])
        try:
            label, did, on_disk = case(s)
            changed = s.outside_changed() if s.outside_before is not None else "?"
        except Exception as e:  # a case that cannot run says so in its row
            label, did, on_disk, changed = getattr(case, "label", case.__name__), "could not run: %s" % e, "", "?"
        finally:
            s.close()
        print("| %s | %s | %s | %s |" % (label, did, on_disk, changed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
