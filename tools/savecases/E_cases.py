#!/usr/bin/env python3
"""Odd and unreadable files where the game reads or writes, tried on real game processes.

    python3 tools/savecases/E_cases.py build/marrowdeep [--timeout S] [--mem-limit-mb N]

Each case runs in a scratch folder of its own, with HOME and XDG_DATA_HOME pointed into it, and
prints one Markdown table row: the case, what the game did (exit code and what it said), what
was left in the data folder, and whether anything in the scratch folder outside the data folder
changed. Only the game's command line is used. Under root, the cases about permissions run the
game as nobody (with setpriv), since root may read and write anything.
"""
import argparse
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

NOBODY = 65534


def kind(path):
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISLNK(st.st_mode):
        return "link->" + os.readlink(path)
    if stat.S_ISDIR(st.st_mode):
        return "folder"
    if stat.S_ISFIFO(st.st_mode):
        return "pipe"
    if stat.S_ISCHR(st.st_mode):
        return "device"
    return f"{st.st_size} B"


def gold_of(path):
    """The gold of a save file, for telling generations apart; None when it is no save."""
    import json
    try:
        with open(path, "rb") as f:
            if os.fstat(f.fileno()).st_size > (1 << 20):
                return None
            return json.load(f)["game"]["gold"]
    except Exception:
        return None


def data_listing(data):
    if not os.path.isdir(data):
        return "(no data folder)"
    try:
        names = sorted(os.listdir(data))
    except PermissionError:
        return "(folder cannot be listed)"
    if not names:
        return "(empty)"
    parts = []
    for n in names:
        p = os.path.join(data, n)
        k = kind(p)
        if k and k.endswith(" B"):
            g = gold_of(p)
            if g is not None:
                k += f", gold {g:g}"
        parts.append(f"{n} ({k})")
    return ", ".join(parts)


def snapshot(root, skip):
    """Every name under root outside `skip`, with its kind, size and time."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        if os.path.abspath(dirpath) == os.path.abspath(skip):
            dirnames[:] = []
            continue
        for n in dirnames + filenames:
            p = os.path.join(dirpath, n)
            if os.path.abspath(p) == os.path.abspath(skip):
                continue
            try:
                st = os.lstat(p)
            except OSError:
                continue
            size = st.st_size if stat.S_ISREG(st.st_mode) else 0
            out[os.path.relpath(p, root)] = (stat.S_IFMT(st.st_mode), size, st.st_mtime_ns)
    return out


def changes(before, after):
    added = sorted(set(after) - set(before))
    gone = sorted(set(before) - set(after))
    changed = sorted(k for k in set(before) & set(after) if before[k] != after[k])
    if not (added or gone or changed):
        return "no"
    words = [f"+{a}" for a in added] + [f"-{g}" for g in gone] + [f"~{c}" for c in changed]
    return "yes: " + " ".join(words)


def cell(text):
    text = text.replace("|", "\\|").replace("\n", " / ").strip()
    return text if len(text) <= 300 else text[:297] + "..."


def good_save(binary, folder, gold):
    """A real save of a new game in folder, with its gold set."""
    import json
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "once.txt")
    with open(script, "w") as f:
        f.write("at 1 save\nat 2 quit\n")
    subprocess.run([binary, "--headless", "--mute", "--seed", "1", "--progress", "0", "--data-dir", folder,
                    "--script", script], capture_output=True, timeout=60)
    os.remove(script)
    path = os.path.join(folder, "marrowdeep.json")
    with open(path) as f:
        record = json.load(f)
    record["game"]["gold"] = gold
    return json.dumps(record)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def outsized(path):
    with open(path, "w") as f:
        f.write('{"game": {"gold": 9}}')
        f.write(" " * ((16 << 20) + 1))


PLAY = ["--headless", "--mute", "--seed", "1", "--ticks", "30", "--progress", "0"]


class Scratch:
    def __init__(self, root):
        self.root = root
        self.home = os.path.join(root, "home")
        self.xdg = os.path.join(root, "xdg")
        self.data = os.path.join(self.xdg, "marrowdeep")
        self.files = os.path.join(root, "files")
        for d in (self.home, self.data, self.files):
            os.makedirs(d)

    def f(self, name):
        return os.path.join(self.files, name)

    def d(self, name):
        return os.path.join(self.data, name)


def cases(good, previous):
    """(name, setup(scratch) -> (args, env changes, as another user))."""
    def save_is(make):
        def setup(s):
            make(s)
            return PLAY, {}, False
        return setup

    def c(name, setup):
        return (name, setup)

    def pipe(p):
        os.mkfifo(p)

    out = [
        c("save is a pipe", save_is(lambda s: pipe(s.d("marrowdeep.json")))),
        c("save is a link to /dev/zero", save_is(lambda s: os.symlink("/dev/zero", s.d("marrowdeep.json")))),
        c("save is a folder", save_is(lambda s: os.mkdir(s.d("marrowdeep.json")))),
        c("save is larger than 16 MB (previous is good)",
          save_is(lambda s: (outsized(s.d("marrowdeep.json")), write(s.d("marrowdeep.json.bak"), previous)))),
        c("no save, previous is a pipe", save_is(lambda s: pipe(s.d("marrowdeep.json.bak")))),
        c("good save, previous is a pipe",
          save_is(lambda s: (write(s.d("marrowdeep.json"), good), pipe(s.d("marrowdeep.json.bak"))))),
        c("good save, unfinished temporary left",
          save_is(lambda s: (write(s.d("marrowdeep.json"), good), write(s.d("marrowdeep.json.tmp"), good[:10])))),
    ]

    def export_pipe_save(s):
        pipe(s.d("marrowdeep.json"))
        return ["--export-save", s.f("out.json")], {}, False

    def export_to_pipe(s):
        write(s.d("marrowdeep.json"), good)
        pipe(s.f("out.json"))
        return ["--export-save", s.f("out.json")], {}, False

    def import_from(make):
        def setup(s):
            write(s.d("marrowdeep.json"), good)
            return ["--import-save", make(s)], {}, False
        return setup

    def arg_case(option, make, play=False):
        def setup(s):
            return [option, make(s)] + (PLAY if play else []), {}, False
        return setup

    def fifo_arg(s):
        pipe(s.f("odd"))
        return s.f("odd")

    def big_arg(s):
        outsized(s.f("big"))
        return s.f("big")

    out += [
        c("--export-save, save is a pipe", export_pipe_save),
        c("--export-save to a pipe", export_to_pipe),
        c("--import-save /dev/zero", import_from(lambda s: "/dev/zero")),
        c("--import-save a pipe", import_from(fifo_arg)),
        c("--import-save a file larger than 16 MB", import_from(big_arg)),
        c("--check-data /dev/zero", arg_case("--check-data", lambda s: "/dev/zero")),
        c("--check-data a pipe", arg_case("--check-data", fifo_arg)),
        c("--check-data a file larger than 16 MB", arg_case("--check-data", big_arg)),
        c("--usage-log /dev/null", arg_case("--usage-log", lambda s: "/dev/null", play=True)),
        c("--usage-log a pipe", arg_case("--usage-log", fifo_arg, play=True)),
        c("--script /dev/zero", arg_case("--script", lambda s: "/dev/zero", play=True)),
        c("--script a pipe nobody writes to", arg_case("--script", fifo_arg, play=True)),
    ]

    def rights(mode_file=None, mode_dir=None, with_previous=False):
        def setup(s):
            write(s.d("marrowdeep.json"), good)
            if with_previous:
                write(s.d("marrowdeep.json.bak"), previous)
            return PLAY, {"mode_file": mode_file, "mode_dir": mode_dir}, True
        return setup

    out += [
        c("save not readable (mode 000 / another user's)", rights(mode_file=0)),
        c("save not readable, previous is good", rights(mode_file=0, with_previous=True)),
        c("data folder cannot be entered (mode 600)", rights(mode_dir=0o600)),
        c("data folder cannot be written (mode 500)", rights(mode_dir=0o500)),
    ]

    def xdg(home):
        def setup(s):
            return PLAY, {"XDG_DATA_HOME": "xdg", "HOME": s.home if home else None, "cwd": s.root}, False
        return setup

    def window_file_is_a_pipe(s):
        write(s.d("marrowdeep.json"), good)
        pipe(s.d("window.json"))
        # The window's place is read and kept only with a window: SDL's dummy driver draws nowhere.
        return ["--mute", "--ticks", "30", "--progress", "0"], {"SDL_VIDEODRIVER": "dummy"}, False

    out += [c("window.json is a pipe (dummy video driver)", window_file_is_a_pipe)]

    out += [
        c("XDG_DATA_HOME=xdg (relative), HOME unset", xdg(False)),
        c("XDG_DATA_HOME=xdg (relative), HOME set", xdg(True)),
    ]
    return out


def run_case(binary, name, setup, good, previous, timeout, mem_mb):
    root = tempfile.mkdtemp(prefix="md-ecase-")
    try:
        s = Scratch(root)
        args, extra, as_player = setup(s)
        env = dict(os.environ, HOME=s.home, XDG_DATA_HOME=s.xdg)
        cwd = extra.pop("cwd", None) if isinstance(extra, dict) else None
        mode_file = extra.pop("mode_file", None)
        mode_dir = extra.pop("mode_dir", None)
        for k, v in extra.items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = v
        uses_data_dir = "XDG_DATA_HOME" not in extra and not args[:1] == ["--check-data"]
        cmd = [binary] + args + (["--data-dir", s.data] if uses_data_dir else [])
        root_user = os.geteuid() == 0
        if as_player and root_user:
            for dirpath, dirnames, filenames in os.walk(root):
                for n in [dirpath] + [os.path.join(dirpath, x) for x in dirnames + filenames]:
                    os.lchown(n, NOBODY, NOBODY)
            cmd = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + cmd
        if mode_file is not None:
            if root_user:
                os.chown(s.d("marrowdeep.json"), 0, 0)  # root's own file, unreadable for nobody
                os.chmod(s.d("marrowdeep.json"), 0o600)
            else:
                os.chmod(s.d("marrowdeep.json"), mode_file)
        before_data = data_listing(s.data)
        if mode_dir is not None:
            os.chmod(s.data, mode_dir)
        before = snapshot(root, s.data)

        def limit():
            if mem_mb:
                resource.setrlimit(resource.RLIMIT_AS, (mem_mb << 20, mem_mb << 20))

        try:
            p = subprocess.run(cmd, env=env, cwd=cwd or root, capture_output=True, timeout=timeout,
                               preexec_fn=limit)
            code = str(p.returncode)
            said = (p.stderr + p.stdout).decode("utf-8", "replace")
        except subprocess.TimeoutExpired as e:
            code = f"hung (killed after {timeout} s)"
            said = ((e.stderr or b"") + (e.stdout or b"")).decode("utf-8", "replace")
        if mode_dir is not None:
            os.chmod(s.data, 0o700)
        after = snapshot(root, s.data)
        kept = data_listing(s.data)
        if kept == before_data:
            kept = "unchanged: " + kept
        lines = [l for l in said.splitlines() if l.strip()]
        message = " / ".join(lines[:3]) + (f" (+{len(lines) - 3} lines)" if len(lines) > 3 else "")
        return f"| {cell(name)} | {cell(code)}: {cell(message or '(nothing)')} | {cell(kept)} | {cell(changes(before, after))} |"
    finally:
        for dirpath, dirnames, _ in os.walk(root):
            for d in dirnames:
                try:
                    os.chmod(os.path.join(dirpath, d), 0o700)
                except OSError:
                    pass
        shutil.rmtree(root, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--mem-limit-mb", type=int, default=4096,
                    help="address-space cap for each game (0 for none; a sanitizer build needs 0)")
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    if os.geteuid() == 0 and shutil.which("setpriv") is None:
        print("warning: running as root without setpriv; the permission cases do not bind", file=sys.stderr)
    made = tempfile.mkdtemp(prefix="md-ecase-save-")
    try:
        good = good_save(binary, made, 77)
        previous = good_save(binary, made, 55)
    finally:
        shutil.rmtree(made, ignore_errors=True)
    print("| case | what the game did | kept in the data folder | changed outside it |")
    print("|---|---|---|---|")
    for name, setup in cases(good, previous):
        print(run_case(binary, name, setup, good, previous, a.timeout, a.mem_limit_mb), flush=True)


if __name__ == "__main__":
    main()
