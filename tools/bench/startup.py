#!/usr/bin/env python3
"""Start-up and memory figures of the real executable, in a window.

  startup.py EXE [--runs N] [--mute] [--mobile] [--memory-ticks T]

Start to first frame: the game is started N times with a script that quits at
tick 0, so the process ends right after its first frame is on screen; the
figure is the whole process's wall time. Peak memory: one windowed dungeon run
of T ticks (0 skips it), its maximum resident size as the kernel counts it.
Without a DISPLAY, one Xvfb server at 1280x720 is started for all the runs.
Without SDL_AUDIODRIVER, sound goes to SDL's dummy device, so a machine with no
sound card still opens a device and loads the sounds as a player's would.
Prints the median and the slowest of the runs.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        sys.exit("startup.py: no DISPLAY and no Xvfb to start")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("startup.py: Xvfb did not start")
    return server, ":" + number


def run(exe, args, script_text, work):
    """Plays the script once; returns the wall time in seconds and the peak resident size in KiB."""
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write(script_text)
    data_dir = tempfile.mkdtemp(dir=work)
    before = time.perf_counter()
    proc = subprocess.Popen([exe, "--data-dir", data_dir, "--script", script] + args,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)  # the usage of exactly this process
    seconds = time.perf_counter() - before
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("startup.py: %s exited with %d" % (exe, proc.returncode))
    return seconds, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--mute", action="store_true", help="start without sound")
    parser.add_argument("--mobile", action="store_true", help="the phone setting")
    parser.add_argument("--memory-ticks", type=int, default=3600, help="length of the memory run (0: none)")
    opts = parser.parse_args()
    exe = os.path.abspath(opts.exe)
    args = (["--mute"] if opts.mute else []) + (["--mobile"] if opts.mobile else [])

    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    server = None
    if not os.environ.get("DISPLAY"):
        server, display = start_xvfb()
        os.environ["DISPLAY"] = display
    try:
        with tempfile.TemporaryDirectory() as work:
            run(exe, args, "at 0 quit\n", work)  # warm the file cache once
            times = sorted(run(exe, args, "at 0 quit\n", work)[0] for _ in range(opts.runs))
            print("start to first frame: median %.3f s, slowest %.3f s (%d runs%s)" %
                  (statistics.median(times), times[-1], opts.runs, "".join(" " + a for a in args)))
            if opts.memory_ticks > 0:
                _, kib = run(exe, args, "at 10 enter 0\nat %d quit\n" % opts.memory_ticks, work)
                print("peak memory, windowed %d-tick dungeon run: %.1f MB" % (opts.memory_ticks, kib / 1024.0))
    finally:
        if server:
            server.kill()
            server.wait()


if __name__ == "__main__":
    main()
