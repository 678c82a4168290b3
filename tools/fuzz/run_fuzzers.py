#!/usr/bin/env python3
"""Runs the libFuzzer targets of a fuzz build (cmake -DMD_LIBFUZZER=ON) side by side.

Each target starts from a scratch copy of its seed corpus (fuzz/corpus/NAME, and
for the data checker the data file merged in the build), with its dictionary,
and runs for a time: MD_FUZZ_SECONDS when set, else ten minutes with
MD_GATES=long, else --seconds. What a target finds (crash-*, leak-*, timeout-*,
oom-*) is kept in the artifact folder, outside the source tree. Prints each
target's figures and exits 1 when any target found something or failed to run.

  run_fuzzers.py --build build-fuzz [--seconds N] [--work DIR] [--artifacts DIR] [save data script]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
TARGETS = ("save", "data", "script")
FINDINGS = ("crash-", "leak-", "timeout-", "oom-", "slow-unit-")


def seconds(default):
    value = os.environ.get("MD_FUZZ_SECONDS", "")
    try:
        if 0 < float(value) < 1e6:
            return max(1, int(float(value)))
    except ValueError:
        pass
    return 600 if os.environ.get("MD_GATES") == "long" else default


def seeds(name, build):
    folders = [SOURCE / "fuzz" / "corpus" / name]
    if name == "data":
        folders.append(build / "gen" / "data")  # the built-in data file, as the build merges it
    return [f for d in folders if d.is_dir() for f in sorted(d.iterdir()) if f.is_file()]


def start(name, build, work, artifacts, budget):
    exe = build / "fuzz" / f"fuzz_{name}"
    if not exe.is_file():
        raise SystemExit(f"run_fuzzers: {exe} is missing; build the fuzz tree first")
    corpus = work / name / "corpus"
    shutil.rmtree(work / name, ignore_errors=True)
    corpus.mkdir(parents=True)
    for seed in seeds(name, build):
        shutil.copy(seed, corpus / seed.name)
    found = artifacts / name
    found.mkdir(parents=True, exist_ok=True)
    cmd = [str(exe), f"-max_total_time={budget}", "-print_final_stats=1", "-timeout=10", "-rss_limit_mb=2560",
           "-close_fd_mask=3", f"-artifact_prefix={found}/"]
    dictionary = SOURCE / "fuzz" / f"{name}.dict"
    if dictionary.is_file():
        cmd.append(f"-dict={dictionary}")
    cmd.append(str(corpus))
    log = open(work / name / "fuzz.log", "w")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    # The save loader's game runs without a session bus, as in the tests.
    env.setdefault("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marrowdeep-fuzz")
    env["SDL_AUDIODRIVER"] = "dummy"
    proc = subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT, cwd=work / name, env=env)
    return {"name": name, "proc": proc, "log": log, "corpus": corpus, "found": found, "cmd": cmd}


def figures(text):
    """The last status line's and the final statistics' figures of a libFuzzer log."""
    out = {}
    for m in re.finditer(r"^#(\d+)\s+\w+\s+cov: (\d+) ft: (\d+) corp: (\d+)/(\S+)(?:.*exec/s: (\d+))?", text, re.M):
        out.update(runs=int(m[1]), cov=int(m[2]), ft=int(m[3]), corpus=int(m[4]), corpus_size=m[5])
        if m[6]:
            out["execs"] = int(m[6])
    for key, field in (("number_of_executed_units", "runs"), ("average_exec_per_sec", "execs"),
                       ("new_units_added", "new"), ("peak_rss_mb", "rss")):
        m = re.search(rf"^stat::{key}:\s*(\d+)", text, re.M)
        if m:
            out[field] = int(m[1])
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", required=True, type=Path)
    p.add_argument("--seconds", type=int, default=15)
    p.add_argument("--work", type=Path)
    p.add_argument("--artifacts", type=Path)
    p.add_argument("targets", nargs="*", default=list(TARGETS))
    a = p.parse_args()
    build = a.build.resolve()
    work = (a.work or build / "fuzz-work").resolve()
    artifacts = (a.artifacts or Path(os.environ.get("MD_FUZZ_ARTIFACTS", build / "fuzz-crashes"))).resolve()
    for t in a.targets:
        if t not in TARGETS:
            raise SystemExit(f"run_fuzzers: unknown target {t!r} (one of {', '.join(TARGETS)})")
    budget = seconds(a.seconds)
    began = time.time()
    runs = [start(t, build, work, artifacts, budget) for t in a.targets]
    failed = False
    print(f"fuzzing {', '.join(a.targets)} for {budget} s each")
    for r in runs:
        try:
            code = r["proc"].wait(timeout=budget + 300)
        except subprocess.TimeoutExpired:
            r["proc"].kill()
            code = r["proc"].wait()
        r["log"].close()
        text = (work / r["name"] / "fuzz.log").read_text(errors="replace")
        f = figures(text)
        new = [x for x in sorted(r["found"].iterdir())
               if x.name.startswith(FINDINGS) and x.stat().st_mtime >= began - 1]
        ok = code == 0 and not new
        failed |= not ok
        print(f"{r['name']:>6}: {'ok' if ok else 'FAILED (exit %d)' % code}  runs {f.get('runs', '?')}"
              f"  execs/s {f.get('execs', '?')}  cov {f.get('cov', '?')}  ft {f.get('ft', '?')}"
              f"  corpus {f.get('corpus', '?')} ({f.get('corpus_size', '?')})  new {f.get('new', '?')}"
              f"  rss {f.get('rss', '?')} MB  crashes {len(new)}")
        if not ok:
            print(f"  command: {' '.join(r['cmd'])}")
            for x in new:
                print(f"  found: {x}  (run again: {r['cmd'][0]} {x})")
            print("  log tail:")
            for line in text.splitlines()[-40:]:
                print("    " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
