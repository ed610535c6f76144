#!/usr/bin/env python3
"""Prints the start-up and running-cost benchmark of one run as Markdown tables.

Usage: bench/startup_report.py build/bench/startup.json

Medians of every sample startup_bench wrote: the demo beside a bare Qt
Widgets window on the same X server and window manager, and, when the run
had one, beside the yardstick that makes the demo's screen updates with Qt
alone (bench/repaint_yardstick.cpp), shown for information. The goals are
checked with the same numbers; the exit status is 1 when one is missed.
"""

import json
import statistics
import sys

from report_table import missed_status

# How much the demo's resident memory may grow over the measured minute.
RSS_GROWTH_MB = 1.0


def median(values):
    return statistics.median(values) if values else float("nan")


def main(path):
    with open(path) as f:
        run = json.load(f)
    ours, bare = run["program"], run["bare"]
    m = {
        "map": median(ours["map_ms"]),
        "frame": median(ours["frame_ms"]),
        "bare_map": median(bare["map_ms"]),
        "cpu": median(ours["cpu_percent"]),
        "bare_cpu": median(bare["cpu_percent"]),
        "rss_start": median(ours["rss_start_mb"]),
        "rss_end": median(ours["rss_end_mb"]),
        "bare_rss_start": median(bare["rss_start_mb"]),
        "bare_rss_end": median(bare["rss_end_mb"]),
        "rss_growth": median([e - s for s, e in zip(ours["rss_start_mb"], ours["rss_end_mb"])]),
    }
    print(f"Medians of {len(ours['map_ms'])} starts each (interleaved) and "
          f"{len(ours['cpu_percent'])} runs of {run['seconds']} s each (side by side), "
          "under openbox on Xvfb 1280 x 1024\n")
    # The yardstick's columns; none when the run had no yardstick.
    yard = run.get("yardstick")
    if yard:
        y_cpu = median(yard["cpu_percent"])
        y_ratio = m["cpu"] / y_cpu if y_cpu > 0 else float("inf")
        extra = {
            "head": " Qt alone, the same screen updates | demo / Qt alone |",
            "rule": "---:|---:|",
            "none": " | |",
            "cpu": f" {y_cpu:.3f} | {y_ratio:.2f} |",
            "rss_start": f" {median(yard['rss_start_mb']):.1f} | |",
            "rss_end": f" {median(yard['rss_end_mb']):.1f} | |",
        }
    else:
        extra = dict.fromkeys(["head", "rule", "none", "cpu", "rss_start", "rss_end"], "")
    print("| measure | demo | bare Qt window | demo / bare |" + extra["head"])
    print("|---|---:|---:|---:|" + extra["rule"])
    print(f"| exec to first map, ms | {m['map']:.1f} | {m['bare_map']:.1f} | "
          f"{m['map'] / m['bare_map']:.2f} |" + extra["none"])
    print(f"| exec to first frame on screen, ms | {m['frame']:.1f} | (first map) "
          f"{m['bare_map']:.1f} | {m['frame'] / m['bare_map']:.2f} |" + extra["none"])
    cpu_ratio = m["cpu"] / m["bare_cpu"] if m["bare_cpu"] > 0 else float("inf")
    print(f"| processor, % of a core, pointer moved every 2 s | {m['cpu']:.3f} | "
          f"{m['bare_cpu']:.3f} | {cpu_ratio:.2f} |" + extra["cpu"])
    print(f"| resident memory at the start, MB | {m['rss_start']:.1f} | "
          f"{m['bare_rss_start']:.1f} | +{m['rss_start'] - m['bare_rss_start']:.1f} |"
          + extra["rss_start"])
    print(f"| resident memory after {run['seconds']} s, MB | {m['rss_end']:.1f} | "
          f"{m['bare_rss_end']:.1f} | +{m['rss_end'] - m['bare_rss_end']:.1f} |"
          + extra["rss_end"])
    if yard:
        print("\nQt alone: bench/repaint_yardstick.cpp makes the demo's screen updates "
              "(repaints, update regions, caption changes) and nothing else; "
              "demo / Qt alone is for information, not a goal.")

    goals = [
        ("first map <= 1.3 x the bare window's", m["map"] / m["bare_map"], 1.3),
        ("first frame <= 1.6 x the bare window's first map", m["frame"] / m["bare_map"], 1.6),
        ("processor <= 0.35 % of a core", m["cpu"], 0.35),
        ("processor <= 4 x the bare window's", cpu_ratio, 4.0),
        ("resident memory <= the bare window's + 20 MB, MB over",
         max(m["rss_start"] - m["bare_rss_start"], m["rss_end"] - m["bare_rss_end"]), 20.0),
        (f"resident memory flat: growth over the run <= {RSS_GROWTH_MB} MB", m["rss_growth"],
         RSS_GROWTH_MB),
    ]
    print("\n| goal | measured | met |")
    print("|---|---:|:---:|")
    missed = []
    for label, value, limit in goals:
        ok = value <= limit
        print(f"| {label} | {value:.3f} | {'yes' if ok else 'NO'} |")
        if not ok:
            missed.append(f"{label}: {value:.3f} (limit {limit})")
    return missed_status(missed)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
