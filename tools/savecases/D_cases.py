#!/usr/bin/env python3
"""Tries one game per data folder, temporaries, stray folders, the final save's
exit code and stop signals sent twice against real game processes, each case in
a scratch folder of its own (HOME and XDG_DATA_HOME pointed into it), and prints
one Markdown table row per case.

    python3 tools/savecases/D_cases.py build/marrowdeep [--keep]

Only the game's command line is used. Columns: the case, what the game did (exit
code and its message line), what was kept in the data folder (files with sizes,
the save's gold and warrior level), and whether anything outside the data folder
changed (a listing of the scratch HOME without the data folder, before and after).
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PARTY = "at 2 party 6\nat 3 gear\nat 4 stock\nat 5 enter 0\n"


class Scratch:
    """A scratch HOME with the data folder in it, and a work folder outside it."""

    def __init__(self, root, name):
        self.root = os.path.join(root, name)
        self.home = os.path.join(self.root, "home")
        self.work = os.path.join(self.root, "work")
        self.xdg = os.path.join(self.home, ".local", "share")
        self.data = os.path.join(self.xdg, "marrowdeep")
        for d in (self.data, self.work):
            os.makedirs(d, exist_ok=True)
        self.env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=self.xdg, SDL_AUDIODRIVER="dummy")
        self.env.pop("DISPLAY", None)
        self.before = self.outside()

    def outside(self):
        seen = {}
        for top, dirs, files in os.walk(self.home):
            if os.path.abspath(top).startswith(os.path.abspath(self.data)):
                continue
            dirs[:] = [d for d in dirs if os.path.join(top, d) != self.data]
            for f in files:
                p = os.path.join(top, f)
                st = os.lstat(p)
                seen[os.path.relpath(p, self.home)] = (st.st_size, st.st_mtime_ns)
        return seen

    def script(self, text):
        path = os.path.join(self.work, "script.txt")
        with open(path, "w") as f:
            f.write(text)
        return path


class Game:
    """A game started in the background, its output gathered by a thread."""

    def __init__(self, exe, args, scratch, prefix=(), group=False):
        self.proc = subprocess.Popen(list(prefix) + [exe] + args, env=scratch.env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, start_new_session=group)
        self.lines = []
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def wait_for(self, text, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if any(text in l for l in self.lines):
                return True
            if self.proc.poll() is not None and not self.thread.is_alive():
                return False
            time.sleep(0.01)
        return False

    def finish(self, seconds=30):
        try:
            code = self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            code = self.proc.wait()
        self.thread.join(5)
        return code


def run(exe, args, scratch, prefix=()):
    g = Game(exe, args, scratch, prefix)
    return g.finish(), g.lines


def message(lines):
    """The game's own message lines (not its progress lines), the last few."""
    said = [l for l in lines if l.startswith("marrowdeep:") or l.startswith("the saved game")]
    return " / ".join(said[-3:]) if said else "(no message)"


def save_facts(path):
    try:
        with open(path) as f:
            rec = json.load(f).get("game", {})
        return "gold %s, warrior %s" % (round(rec.get("gold", 0)), rec.get("Warrior", {}).get("level", "?"))
    except (OSError, ValueError, AttributeError):
        return "unreadable"


def kept(data):
    out = []
    for name in sorted(os.listdir(data)):
        p = os.path.join(data, name)
        if os.path.islink(p):
            out.append(name + " (link)")
        elif os.path.isdir(p):
            out.append(name + "/ (%d inside)" % len(os.listdir(p)))
        elif name in ("marrowdeep.json", "marrowdeep.json.bak"):
            out.append("%s %d B (%s)" % (name, os.path.getsize(p), save_facts(p)))
        else:
            out.append("%s %d B" % (name, os.path.getsize(p)))
    return ", ".join(out) if out else "(empty)"


def code_text(code):
    return "killed by %s" % signal.Signals(-code).name if code < 0 else "exit %d" % code


def row(case, did, scratch, folder=None):
    changed = scratch.outside() != scratch.before
    cells = [case, did.replace("|", "\\|"), kept(folder or scratch.data).replace("|", "\\|"),
             "changed" if changed else "unchanged"]
    print("| " + " | ".join(cells) + " |")
    sys.stdout.flush()


def first_game(exe, s, ready="tick 120 "):
    g = Game(exe, ["--headless", "--mute", "--seed", "1", "--progress", "60", "--script", s.script(PARTY)], s)
    if not g.wait_for(ready):
        raise RuntimeError("the first game did not start: " + message(g.lines))
    return g


def case_second_game(exe, root):
    s = Scratch(root, "second-game")
    a = first_game(exe, s)
    os.kill(a.proc.pid, signal.SIGSTOP)
    before = kept(s.data)
    code, lines = run(exe, ["--headless", "--mute", "--progress", "0", "--ticks", "60"], s)
    same = kept(s.data) == before
    os.kill(a.proc.pid, signal.SIGCONT)
    a.proc.send_signal(signal.SIGTERM)
    a_code = a.finish()
    row("a second game on the folder of a running one", "B: %s, %s; folder %s by B; A then: %s" %
        (code_text(code), message(lines), "unchanged" if same else "CHANGED", code_text(a_code)), s)


def case_import_export(exe, root):
    s = Scratch(root, "import-export")
    a = first_game(exe, s, "tick 1860 ")  # after its first autosave
    copy = os.path.join(s.work, "copy.json")
    e_code, e_lines = run(exe, ["--export-save", copy], s)
    os.kill(a.proc.pid, signal.SIGSTOP)
    before = kept(s.data)
    i_code, i_lines = run(exe, ["--import-save", copy], s)
    same = kept(s.data) == before
    os.kill(a.proc.pid, signal.SIGCONT)
    a.proc.send_signal(signal.SIGTERM)
    a.finish()
    row("--export-save, then --import-save, beside a running game",
        "export: %s, %s; import: %s, %s; folder %s by the import" %
        (code_text(e_code), message(e_lines), code_text(i_code), message(i_lines), "unchanged" if same else "CHANGED"),
        s)


def case_elsewhere(exe, root):
    s = Scratch(root, "elsewhere")
    a = first_game(exe, s)
    other = os.path.join(s.work, "other-data")
    code, lines = run(exe, ["--headless", "--mute", "--progress", "0", "--ticks", "60", "--data-dir", other], s)
    a.proc.send_signal(signal.SIGTERM)
    a.finish()
    row("a second game with --data-dir elsewhere", "%s, %s; its folder: %s" % (code_text(code), message(lines),
                                                                              kept(other)), s)


def case_killed_then_restart(exe, root):
    s = Scratch(root, "killed")
    a = first_game(exe, s)
    a.proc.kill()
    a.finish()
    # A temporary such as a write cut short leaves, and one of a name the game does not write.
    with open(os.path.join(s.data, "marrowdeep.json.tmp-99999-3"), "w") as f:
        f.write('{"game": {"gold"')
    with open(os.path.join(s.data, "marrowdeep.json.tmp-notes"), "w") as f:
        f.write("mine")
    code, lines = run(exe, ["--headless", "--mute", "--progress", "0", "--ticks", "60"], s)
    row("a game killed (SIGKILL), then started again, with a stale and a foreign temporary",
        "%s, %s" % (code_text(code), message(lines)), s)


def case_stray(exe, root, name, during):
    s = Scratch(root, "stray-" + name + ("-during" if during else ""))
    path = os.path.join(s.data, name)

    def place():
        if os.path.isfile(path):
            os.remove(path)
        os.makedirs(os.path.join(path, "inside"), exist_ok=True)
        with open(os.path.join(path, "inside", "photo.txt"), "w") as f:
            f.write("the player's")

    if not during:
        code, lines = run(exe, ["--headless", "--mute", "--progress", "0", "--ticks", "60", "--script",
                                s.script("at 1 save\nat 2 quit\n")], s)
        place()
        code, lines = run(exe, ["--headless", "--mute", "--progress", "0", "--script", s.script(PARTY + "at 60 quit\n")],
                          s)
        row("a folder named %s before the start" % name, "%s, %s" % (code_text(code), message(lines)), s)
        return
    a = first_game(exe, s)
    os.kill(a.proc.pid, signal.SIGSTOP)
    place()
    os.kill(a.proc.pid, signal.SIGCONT)
    a.wait_for("in the way of the save", 20)
    a.proc.send_signal(signal.SIGTERM)
    code = a.finish()
    row("a folder named %s put there while the game runs" % name, "%s, %s" % (code_text(code), message(a.lines)), s)


def case_final_save_fails(exe, root, how):
    s = Scratch(root, "final-fails-" + how)
    limit = ["sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\"", "sh"]
    script = PARTY + ("at 200 quit\n" if how == "quit" else "")
    g = Game(exe, ["--headless", "--mute", "--seed", "1", "--progress", "60", "--script", s.script(script)], s, limit)
    if how == "SIGTERM":
        g.wait_for("tick 120 ")
        g.proc.send_signal(signal.SIGTERM)
    code = g.finish()
    row("the final save cannot be written (files limited to 1 KiB), ended by %s" % how,
        "%s, %s" % (code_text(code), message(g.lines)), s)


def last_gold(lines):
    ticks = [l for l in lines if l.startswith("tick ")]
    if not ticks:
        return None
    last = ticks[-1]
    return last[last.rfind("(") + 1:last.rfind(")")]


def case_double_term(exe, root, gap_ms):
    s = Scratch(root, "double-term-%d" % gap_ms)
    g = Game(exe, ["--headless", "--mute", "--seed", "1", "--progress", "1", "--script", s.script(PARTY)], s,
             group=True)
    g.wait_for("tick 120 ")
    os.killpg(g.proc.pid, signal.SIGTERM)
    time.sleep(gap_ms / 1000.0)
    try:
        os.killpg(g.proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    code = g.finish()
    gold = last_gold(g.lines)
    saved = save_facts(os.path.join(s.data, "marrowdeep.json"))
    final = gold is not None and saved.startswith("gold %s," % gold)
    row("SIGTERM to the process group twice, %d ms apart" % gap_ms,
        "%s, %s; last frame's gold %s, the save %s" % (code_text(code), message(g.lines), gold,
                                                        "is the final one" if final else "is NOT the final one"), s)


def case_timeout_make(exe, root):
    if not shutil.which("make") or not shutil.which("timeout"):
        return
    s = Scratch(root, "timeout-make")
    makefile = os.path.join(s.work, "Makefile")
    with open(makefile, "w") as f:
        f.write("run:\n\t'%s' $(ARGS)\n" % exe)
    args = "--headless --mute --seed 1 --progress 1 --script '%s'" % s.script(PARTY)
    p = subprocess.run(["timeout", "3", "make", "-s", "-f", makefile, "run", "ARGS=" + args], env=s.env,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = p.stdout.decode("utf-8", "replace").splitlines()
    gold = last_gold(lines)
    saved = save_facts(os.path.join(s.data, "marrowdeep.json"))
    final = gold is not None and saved.startswith("gold %s," % gold)
    row("`timeout 3 make run` (SIGTERM to make and the game)",
        "timeout: exit %d, %s; last frame's gold %s, the save %s" %
        (p.returncode, message(lines), gold, "is the final one" if final else "is NOT the final one"), s)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("exe", help="the built game")
    ap.add_argument("--keep", action="store_true", help="keep the scratch folders")
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    if not os.access(exe, os.X_OK):
        sys.exit("not an executable: " + a.exe)
    root = tempfile.mkdtemp(prefix="md-cases-D-")
    print("| case | what the game did | kept in the data folder | outside the data folder |")
    print("|---|---|---|---|")
    try:
        case_second_game(exe, root)
        case_import_export(exe, root)
        case_elsewhere(exe, root)
        case_killed_then_restart(exe, root)
        for name in ("marrowdeep.json.bak", "marrowdeep.json.tmp"):
            case_stray(exe, root, name, False)
        case_stray(exe, root, "marrowdeep.json.bak", True)
        case_final_save_fails(exe, root, "quit")
        case_final_save_fails(exe, root, "SIGTERM")
        for gap in (0, 50):
            case_double_term(exe, root, gap)
        case_timeout_make(exe, root)
    finally:
        if a.keep:
            print("\nscratch folders kept in " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
