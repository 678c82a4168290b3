#!/usr/bin/env python3
"""The auto-raid player's reading of a run: what counts as something new, the
longest stretch without it, and when the player looks into the mirror."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "balance"))
import balance  # noqa: E402

MINUTE = balance.TICKS_PER_MINUTE
STEP = balance.AUTORAID_DUMP_EVERY


def sample(tick, reset=0, dungeons=100000, bosses=(False,) * 4, party=4, earned=0.0, mirror=None, idle=True,
           state="dungeon"):
    return {"tick": tick, "state": state, "dungeon": 0, "floor": 1, "gold": 0, "clickPower": 1,
            "dungeons": dungeons, "bosses": list(bosses), "reset": reset, "party": party, "levels": [],
            "mirror": mirror, "earned": earned, "idle": idle}


def run(minutes, **changes):
    """A sample every dump for `minutes`; changes[k] = dict of fields from minute k on."""
    out, fields = [], {}
    for t in range(STEP, minutes * MINUTE + 1, STEP):
        for at in sorted(changes, key=int):
            if t >= int(at) * MINUTE:
                fields.update(changes[at])
        out.append(sample(t, **fields))
    return out


def home_from_the_end(tick, alive):
    return [{"tick": tick - 10, "state": "dungeon", "dungeon": balance.THE_END, "floor": 1, "gold": 0.0,
             "alive": alive, "party": 4},
            {"tick": tick, "state": "base", "dungeon": None, "floor": None, "gold": 0.0, "alive": 4, "party": 4}]


class ProgressEvents(unittest.TestCase):
    def test_each_kind_of_news_once_when_it_happens(self):
        samples = run(30, **{"5": {"dungeons": 110000}, "8": {"bosses": (True, False, False, False)},
                             "12": {"party": 5}, "20": {"reset": 1, "dungeons": 100000}})
        rows = home_from_the_end(25 * MINUTE, alive=2) + home_from_the_end(27 * MINUTE, alive=0)
        events = balance.progress_events(rows, samples)
        self.assertEqual(events, [(5 * MINUTE, "door The Void"), (8 * MINUTE, "boss Wildlands"),
                                  (12 * MINUTE, "hero 5"), (20 * MINUTE, "reset 1"), (25 * MINUTE, "final boss")])

    def test_a_better_gold_rate_counts_within_one_reset_level_only(self):
        # Earned gold per dump by minute; a reset at minute 60. Windows across the
        # reset are no news, and the first window after it only sets the mark.
        def income(minute):
            return 200 if 30 <= minute < 60 else 100

        table = [
            ("income doubled at 30: news while the windows fill", income, False, (30, 40)),
            ("the count starting again at the reset", income, True, (30, 40)),
            ("more income after the reset, the count going on", lambda m: 300 if m >= 60 else 100, False, None),
        ]
        for name, per_dump, restart, news in table:
            with self.subTest(name):
                samples, earned = [], 0.0
                for t in range(STEP, 90 * MINUTE + 1, STEP):
                    if restart and t == 60 * MINUTE:
                        earned = 0.0
                    earned += per_dump(t // MINUTE)
                    samples.append(sample(t, reset=1 if t >= 60 * MINUTE else 0, earned=earned))
                ticks = [t for t, what in balance.progress_events([], samples) if what.startswith("gold rate")]
                if news is None:
                    self.assertEqual(ticks, [])
                else:
                    self.assertTrue(ticks, "the doubled income is news")
                    self.assertTrue(all(news[0] * MINUTE < t <= news[1] * MINUTE for t in ticks), ticks)


class LongestStretch(unittest.TestCase):
    def test_the_start_and_the_tail_count(self):
        table = [
            ("a quiet start", [(40, "a"), (50, "b")], 60, (40, 0, 40, "a")),
            ("a quiet end", [(10, "a"), (20, "b")], 100, (80, 20, 100, "the end of the run")),
            ("in the middle", [(10, "a"), (50, "b"), (60, "c")], 70, (40, 10, 50, "b")),
            ("nothing at all", [], 30, (30, 0, 30, "the end of the run")),
        ]
        for name, events, end, expected in table:
            with self.subTest(name):
                self.assertEqual(balance.longest_stretch(events, end), expected)


class NextReset(unittest.TestCase):
    def test_when_the_player_looks_into_the_mirror(self):
        stall = balance.RESET_STALL_MINUTES
        busy = {"0": {"party": 1}, **{str(m): {"party": 1 + m} for m in range(1, 120, 5)}}
        table = [
            # name, samples, rows, since, tried, expected tick (None: not yet)
            ("no mirror, however long it stalls", run(120), [], 0, set(), None),
            ("the mirror and a stall: after the stall",
             run(120, **{"10": {"mirror": (3, 1)}}), [], 0, set(), stall * MINUTE),
            ("news keeps coming: never for a stall", run(120, **{**busy, "10": {"mirror": (3, 1)}}), [], 0, set(),
             None),
            ("the final boss fallen: at once, news or not",
             run(120, **{**busy, "10": {"mirror": (3, 1)}}), home_from_the_end(30 * MINUTE + 700, alive=1), 0,
             set(), 30 * MINUTE + STEP),
            ("a lost fight at The End is no reason", run(120, **{**busy, "10": {"mirror": (3, 1)}}),
             home_from_the_end(30 * MINUTE, alive=0), 0, set(), None),
            ("hands busy: the next free dump", run(120, **{"10": {"mirror": (3, 1)}, str(stall): {"idle": False},
                                                         str(stall + 2): {"idle": True}}), [], 0, set(),
             (stall + 2) * MINUTE),
            ("a look that did not reset is not tried again",
             run(120, **{"10": {"mirror": (3, 1)}}), [], 0, {stall * MINUTE}, stall * MINUTE + STEP),
            ("counted from the last reset", run(120, **{"10": {"mirror": (3, 1)}}), [], 50 * MINUTE, set(),
             (50 + stall) * MINUTE),
        ]
        for name, samples, rows, since, tried, expected in table:
            with self.subTest(name):
                found = balance.next_reset(rows, samples, since, tried)
                self.assertEqual(found and found[0], expected)
                if expected is not None:
                    self.assertEqual(found[1], (3, 1))

    def test_the_look_is_a_drag_of_the_mirror_onto_the_first_hero(self):
        script = balance.autoraid_script(20 * MINUTE, "/tmp", 10 * MINUTE, [(5 * MINUTE, (7, 2))])
        lines = [line for line in script.splitlines() if int(line.split()[1]) > 5 * MINUTE
                 and int(line.split()[1]) < 5 * MINUTE + 60]
        verbs = [line.split(" ", 2)[2] for line in lines if "door" not in line and "tapPower" not in line]
        self.assertEqual(verbs, ["key space", "dragcell 7 2 %d %d 8" % balance.HERO_DROP, "key space"])


if __name__ == "__main__":
    unittest.main()
