#!/usr/bin/env python3
"""Prints the start-up and running-cost benchmark of one run as a Markdown table.

Usage: bench/startup/startup_report.py build/bench/startup.json

Medians of every sample startup_bench wrote, each beside what it is
measured against: the bare Qt window's start for the demo's (the start-up
ratios are the medians of each start's ratio to the bare start beside it);
for the processor with the pointer moved every 2 s, the yardstick that
makes the demo's screen updates with Qt alone
(bench/startup/repaint_yardstick.cpp); with the pointer swept, the blit's
floor, the floor (bench/startup/floor_window.h: the same updates and only
the work no design of the scene can skip, compositing through the blit's
arrays or in place) and Qt alone, all side by side with the demo, the
ratio the median of each run's, its range beside it. A row's
goal, where it has one, is printed beside its figure and checked with the
same numbers; the exit status is 1 when one is missed.
"""

import json
import math
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blend"))
from report_table import missed_status  # noqa: E402

# Ratios to the reference, the largest allowed.
FIRST_MAP = 1.5          # the demo's first map over the bare window's
FIRST_FRAME = 1.8        # the demo's first frame over the bare window's first map
RUNNING = 2.5            # processor, pointer every 2 s, over the yardstick's
# Processor with the pointer swept, by (scale, rate in Hz): the goals over
# the blit's floor, and the settings reported with none. The floor in
# place is reported too: the blit's arrays, which its design fixes, keep
# the demo above it by their own cost (the floors' ratio, also reported).
POINTER_OVER_BLIT_FLOOR = {(1, 125): 1.15, (2, 125): 1.15, (1, 1000): None}
POINTER_REPORTED = {(1, 125): None, (2, 125): None, (1, 1000): None}
# Resident memory: above the bare window's, and the growth over the
# measured minute, MB.
RSS_OVER_BARE_MB = 20.0
RSS_GROWTH_MB = 1.0


def median(values):
    values = [v for v in values if v is not None and not math.isnan(v)]
    return statistics.median(values) if values else float("nan")


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def main(path):
    with open(path) as f:
        run = json.load(f)
    starts, running, pointer = run["starts"], run["running"], run["pointer"]

    def of(samples, who, what):
        return median([s[who][what] for s in samples])

    # (measure, demo, reference, value checked, kind, limit or None, note)
    rows = []
    bare_map = median([s["bare_map_ms"] for s in starts])
    demo_map = median([s["map_ms"] for s in starts])
    demo_frame = median([s["frame_ms"] for s in starts])
    # Each demo start against the bare window's start beside it: the
    # pairing cancels what the host does to both at once, which the ratio
    # of the two medians does not (one run's demo maps came in two clumps
    # 9 ms apart, and that ratio moved from 1.38 to 1.59 x between runs).
    map_ratio = median([ratio(s["map_ms"], s["bare_map_ms"]) for s in starts])
    frame_ratio = median([ratio(s["frame_ms"], s["bare_map_ms"]) for s in starts])
    rows.append(("exec to first map, ms (ref.: bare window)", f"{demo_map:.1f}",
                 f"{bare_map:.1f}", map_ratio, "x", FIRST_MAP, ""))
    rows.append(("exec to first frame on screen, ms (ref.: bare window's first map)",
                 f"{demo_frame:.1f}", f"{bare_map:.1f}", frame_ratio, "x", FIRST_FRAME, ""))
    cpu, y_cpu = of(running, "program", "cpu_percent"), of(running, "yardstick", "cpu_percent")
    rows.append(("processor, % of a core, pointer moved every 2 s (ref.: Qt alone)",
                 f"{cpu:.3f}", f"{y_cpu:.3f}", ratio(cpu, y_cpu), "x", RUNNING, ""))
    for who, key, label, goals in [
            ("program", "blit_floor", "processor, % of a core, pointer at {hz} Hz, scale "
             "{scale} (ref.: the blit's floor)", POINTER_OVER_BLIT_FLOOR),
            ("program", "floor", "processor, % of a core, pointer at {hz} Hz, scale {scale} "
             "(ref.: the floor in place)", POINTER_REPORTED),
            ("program", "yardstick", "processor, % of a core, pointer at {hz} Hz, scale "
             "{scale} (ref.: Qt alone)", POINTER_REPORTED),
            ("blit_floor", "floor", "the blit's arrays: its floor (in the demo's column) "
             "against the floor in place, {hz} Hz, scale {scale}", POINTER_REPORTED)]:
        for (scale, hz), limit in goals.items():
            at = [s for s in pointer if s["scale"] == scale and s["hz"] == hz]
            p, y = of(at, who, "cpu_percent"), of(at, key, "cpu_percent")
            # Side by side, so each run's ratio cancels what the host did to both.
            each = [ratio(s[who]["cpu_percent"], s[key]["cpu_percent"]) for s in at]
            rows.append((label.format(hz=hz, scale=scale), f"{p:.2f}", f"{y:.2f}",
                         median(each), "x", limit,
                         f" ({min(each):.2f}-{max(each):.2f})" if each else ""))
    rss = {k: of(running, "program", k) for k in ["rss_start_mb", "rss_end_mb"]}
    bare_rss = {k: of(running, "bare", k) for k in ["rss_start_mb", "rss_end_mb"]}
    rows.append(("resident memory at the start, MB (ref.: bare window)",
                 f"{rss['rss_start_mb']:.1f}", f"{bare_rss['rss_start_mb']:.1f}",
                 rss["rss_start_mb"] - bare_rss["rss_start_mb"], "+", RSS_OVER_BARE_MB, ""))
    rows.append((f"resident memory after {run['running_seconds']} s, MB (ref.: bare window)",
                 f"{rss['rss_end_mb']:.1f}", f"{bare_rss['rss_end_mb']:.1f}",
                 rss["rss_end_mb"] - bare_rss["rss_end_mb"], "+", RSS_OVER_BARE_MB, ""))
    growth = median([s["program"]["rss_end_mb"] - s["program"]["rss_start_mb"] for s in running])
    rows.append((f"resident memory's growth over {run['running_seconds']} s, MB", f"{growth:.2f}",
                 "", growth, "", RSS_GROWTH_MB, ""))

    settings = {(s["scale"], s["hz"]) for s in pointer}
    print(f"Medians of {len(starts)} starts each (interleaved), {len(running)} runs of "
          f"{run['running_seconds']} s and {len(pointer) // max(len(settings), 1)} pointer runs "
          f"of {run['pointer_seconds']} s per setting (side by side), under openbox on Xvfb "
          "(1280 x 1024; 2560 x 1600 at scale 2)\n")
    print("| measure | demo | reference | demo against it | goal | met |")
    print("|---|---:|---:|---:|---:|:---:|")
    missed = []
    for label, demo, ref, value, kind, limit, note in rows:
        shown = {"x": f"{value:.2f} x", "+": f"{value:+.1f}", "": f"{value:.2f}"}[kind]
        if limit is None:
            print(f"| {label} | {demo} | {ref} | {shown}{note} | none | |")
            continue
        goal = {"x": f"<= {limit} x", "+": f"<= +{limit:.0f}", "": f"<= {limit}"}[kind]
        ok = value <= limit
        print(f"| {label} | {demo} | {ref} | {shown}{note} | {goal} | {'yes' if ok else 'NO'} |")
        if not ok:
            missed.append(f"{label}: {shown} (goal {goal})")
    print(f"\nFor information: the bare window's processor with the pointer moved every 2 s, "
          f"{of(running, 'bare', 'cpu_percent'):.3f} % of a core; Qt alone's resident memory "
          f"after {run['running_seconds']} s, {of(running, 'yardstick', 'rss_end_mb'):.1f} MB. "
          "Qt alone (bench/startup/repaint_yardstick.cpp) makes the demo's screen updates "
          "(repaints, update regions, caption changes) and nothing else; the floor "
          "(bench/startup/floor_window.h) makes them too, and also puts the background back, "
          "blends the case and the sprite with the demo's kernel and paints the lit "
          "markers, showing the demo's pixels: in place, or, as the blit's floor, through "
          "the blit's two arrays (each rectangle copied in whole, one copy back).")
    return missed_status(missed)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
