#!/usr/bin/env python3
"""Prints the compositing benchmarks of one run as a Markdown table.

Usage: bench/report_table.py build/bench/compositing.json

Takes medians when the run has repetitions (--benchmark_repetitions=N),
otherwise the single result. Times are wall-clock microseconds per
iteration (one 368 x 450 scene for the compositing benchmarks);
each is also given as a multiple of BM_Anchor_Memcpy3, and the speed goals
are checked with the same numbers; the exit status is 1 when one is missed.
The processor time of each is shown beside it: on a machine shared with
other work the wall clock also counts the time spent waiting for a core,
and the goals are given by processor time as well, for comparison.
"""

import json
import sys

MEMCPY = "BM_Anchor_Memcpy3"

# Ours first, then the peers; anything else after them in the order seen.
ORDER = [
    "BM_BlendPass", "BM_BlendPass_Avx3", "BM_BlendPass_Avx2", "BM_BlendPass_Sse4",
    "BM_BlendPass_Ssse3", "BM_BlendPass_Scalar", "BM_KivAlphaBlend", "BM_Anchor_LiteralDouble",
    "BM_Anchor_SDL2", "BM_Anchor_Pixman", "BM_Anchor_QtDrawImage", "BM_Anchor_Memcpy3",
    "BM_Anchor_Memcpy1", "BM_Anchor_BlitTransfers",
]

# The least the whole blit can cost: its own three bulk transfers (two
# reads, one write-back; the copies into its work bitmaps are made as the
# reads) as plain copies over its own four buffers, plus one pass.
BLIT_FLOOR = ("BM_Anchor_BlitTransfers + BM_BlendPass",
              lambda t: t["BM_Anchor_BlitTransfers"] + t["BM_BlendPass"],
              ("BM_Anchor_BlitTransfers", "BM_BlendPass"))

# Three copies of one scene plus a pass: out of the blit's reach, since one
# buffer copied again and again stays in the level-2 cache and the blit's
# four do not. Shown as ratios, not goals: where the blit's time goes.
THREE_COPIES = ("3 x BM_Anchor_Memcpy1 + BM_BlendPass",
                lambda t: 3 * t["BM_Anchor_Memcpy1"] + t["BM_BlendPass"],
                ("BM_Anchor_Memcpy1", "BM_BlendPass"))
INFO = [
    ("BM_KivAlphaBlend", THREE_COPIES),
    ("BM_Anchor_BlitTransfers", ("3 x BM_Anchor_Memcpy1", lambda t: 3 * t["BM_Anchor_Memcpy1"],
                                 ("BM_Anchor_Memcpy1",))),
]

# (benchmark, reference, largest allowed ratio benchmark / reference); a
# reference is a benchmark's name or a (label, formula, inputs) triple.
GOALS = [
    ("BM_BlendPass", "BM_Anchor_QtDrawImage", 0.6),
    ("BM_BlendPass", "BM_Anchor_SDL2", 0.5),
    ("BM_BlendPass", "BM_Anchor_Pixman", 0.5),
    ("BM_BlendPass", MEMCPY, 1.0),
    ("BM_KivAlphaBlend", BLIT_FLOOR, 1.2),
]


def times_us(report):
    """Median (or only) real time per benchmark, in microseconds."""
    plain, medians, labels, rates, cpu = {}, {}, {}, {}, {}
    for b in report["benchmarks"]:
        if b.get("error_occurred"):
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
        name = b.get("run_name", b["name"])
        if b.get("label"):
            labels[name] = b["label"]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b["real_time"] * scale
                cpu[name] = b["cpu_time"] * scale
                rates[name] = b.get("items_per_second")
        else:
            plain.setdefault(name, b["real_time"] * scale)
            cpu.setdefault(name, b["cpu_time"] * scale)
            rates.setdefault(name, b.get("items_per_second"))
    return {**plain, **medians}, labels, rates, cpu, bool(medians)


def main(path):
    with open(path) as f:
        report = json.load(f)
    times, labels, rates, cpu, are_medians = times_us(report)
    base = times.get(MEMCPY)
    print(f"{'Median' if are_medians else 'Single-run'} times of {report['context'].get('date', '')}, "
          f"{report['context'].get('num_cpus', '?')} CPUs at {report['context'].get('mhz_per_cpu', '?')} MHz\n")
    print("| benchmark | µs per iteration | processor µs | Mpixel/s | x Memcpy3 |")
    print("|---|---:|---:|---:|---:|")
    rank = {name: i for i, name in enumerate(ORDER)}
    for name, t in sorted(times.items(), key=lambda item: rank.get(item[0], len(ORDER))):
        label = f" ({labels[name]})" if name in labels else ""
        ratio = f"{t / base:.2f}" if base else "-"
        rate = f"{rates[name] / 1e6:.0f}" if rates.get(name) else "-"
        print(f"| {name}{label} | {t:.1f} | {cpu[name]:.1f} | {rate} | {ratio} |")
    print("\n| goal | measured | met | by processor time |")
    print("|---|---:|:---:|---:|")
    missed = []
    for name, ref, limit in GOALS:
        label, formula, inputs = ref if isinstance(ref, tuple) else (ref, lambda t, r=ref: t[r], (ref,))
        if name not in times or any(i not in times for i in inputs):
            print(f"| {name} <= {limit} x {label} | missing | - | - |")
            missed.append(f"{name} <= {limit} x {label} (not measured)")
            continue
        ratio = times[name] / formula(times)
        ok = ratio <= limit
        if not ok:
            missed.append(f"{name} <= {limit} x ({label}): {ratio:.3f}")
        by_cpu = cpu[name] / formula(cpu)
        print(f"| {name} <= {limit} x ({label}) | {ratio:.3f} | {'yes' if ok else 'NO'} | {by_cpu:.3f} |")
    print("\n| ratio (not a goal) | measured | by processor time |")
    print("|---|---:|---:|")
    for name, (label, formula, inputs) in INFO:
        if name in times and all(i in times for i in inputs):
            print(f"| {name} / ({label}) | {times[name] / formula(times):.3f} | "
                  f"{cpu[name] / formula(cpu):.3f} |")
    return missed_status(missed)


def missed_status(missed):
    """Names each missed goal on stderr; the exit status: 1 when any was."""
    for goal in missed:
        print(f"goal missed: {goal}", file=sys.stderr)
    return 1 if missed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
