#!/usr/bin/env python3
"""The first-frame figure: the player from its start to its first menu frame on screen (it quits
after that frame) against the empty window (an SDL window with a GL 3.3 core context that
clears, swaps once and exits), whole processes, timed pair by pair: player, empty window,
player, ... so a change in the machine's load lands on both sides of each ratio.

Runs under the display in DISPLAY with ALSOFT_DRIVERS=null, the GL driver's shader cache cold
(MESA_SHADER_CACHE_DISABLE=true) and warm, and prints for each the median and the spread
(lowest - highest) of the player's and the window's wall time and of their ratio, with the
machine's load before and after.

  bench/window/first-frame.py [--rounds N] [--build DIR] [--player BIN] [--baseline BIN]

--baseline BIN adds a second player (an older build, say), timed in the same rounds (the two
swap places every other round), and their ratio pair by pair.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def timed(cmd, env):
    start = time.monotonic()
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')[-400:]}")
    return seconds * 1000.0


def spread(values, unit, digits):
    m, lo, hi = statistics.median(values), min(values), max(values)
    return f"{m:8.{digits}f}{unit}  ({lo:.{digits}f}{unit} - {hi:.{digits}f}{unit})"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--player")
    ap.add_argument("--baseline")
    a = ap.parse_args()
    if a.rounds < 5:
        sys.exit("at least five rounds")
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run under a display (tools/with-display.sh)")
    player = a.player or os.path.join(a.build, "emberfall")
    empty = os.path.join(a.build, "bench", "emberfall_empty_window")
    script = os.path.join(ROOT, "tools", "first-frame.jsonl")
    data = tempfile.mkdtemp(prefix="emberfall-first-frame-")
    sides = [("player", [player, "--data-dir", data, "--script", script])]
    if a.baseline:
        sides.append(("baseline", [a.baseline, "--data-dir", data, "--script", script]))
    sides.append(("empty window", [empty]))
    print(f"load before: {load()}   rounds: {a.rounds}, one untimed first")
    for cache, disabled in (("cold", "true"), ("warm", "false")):
        env = dict(os.environ, ALSOFT_DRIVERS="null", MESA_SHADER_CACHE_DISABLE=disabled)
        times = {name: [] for name, _ in sides}
        for r in range(a.rounds + 1):
            # The two players swap places every other round: neither always runs first.
            order = sides if r % 2 == 0 or not a.baseline else [sides[1], sides[0]] + sides[2:]
            for name, cmd in order:
                ms = timed(cmd, env)
                if r > 0:
                    times[name].append(ms)
        print(f"\n{cache} shader cache: median (lowest - highest)")
        for name, _ in sides:
            print(f"  {name:24s} {spread(times[name], ' ms', 1)}")
        base = times["empty window"]
        for name, _ in sides[:-1]:
            ratios = [p / e for p, e in zip(times[name], base)]
            print(f"  {name + ' / empty window':24s} {spread(ratios, 'x', 2)}")
        if a.baseline:
            # Pair by pair, as the ratios above: the change itself, with the window left out.
            ratios = [p / b for p, b in zip(times["player"], times["baseline"])]
            print(f"  {'player / baseline':24s} {spread(ratios, 'x', 3)}")
    print(f"\nload after: {load()}")


if __name__ == "__main__":
    main()
