#!/bin/bash
# Frame cost of the real game in a window: a seeded Wildlands raid with every
# room open, the state dumped every 15 frames from frame 600 to 3600, and the
# median and slowest `frameMicros` (update and drawing of one frame, present
# included) and `drawCalls` of those frames.
#   usage: tools/bench/frames.sh [EXE] [SEED]
# Needs a display; without one it starts its own with xvfb-run at 1280 x 720.
set -euo pipefail
EXE=${1:-build/marrowdeep}
SEED=${2:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
{
  echo "at 10 enter 0"
  echo "at 300 openrooms"
  for t in $(seq 600 15 3600); do echo "at $t dump $WORK/d$t.json"; done
  echo "at 3601 quit"
} > "$WORK/s.txt"
args=(--seed "$SEED" --window 1280x720 --data-dir "$WORK" --script "$WORK/s.txt")
if [ -n "${DISPLAY:-}" ]; then
  "$EXE" "${args[@]}" > "$WORK/out.txt" 2>&1
else
  xvfb-run -a -s "-screen 0 1280x720x24" "$EXE" "${args[@]}" > "$WORK/out.txt" 2>&1
fi
python3 - "$WORK" <<'PY'
import glob, json, statistics, sys
dumps = [json.load(open(p)) for p in glob.glob(sys.argv[1] + "/d*.json")]
for key in ("frameMicros", "drawCalls"):
    values = sorted(d[key] for d in dumps)
    print(f"{key}: median {statistics.median(values):g}  slowest {values[-1]:g}  ({len(values)} frames)")
states = sorted({d["state"] for d in dumps})
print("states:", ", ".join(states), " enemies (median):", statistics.median(len(d["enemies"]) for d in dumps))
PY
