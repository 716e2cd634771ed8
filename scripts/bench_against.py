#!/usr/bin/env python3
"""Two builds of the score tools side by side (scripts/bench.sh --against REV).

For every instrument, program and score the two builds run alternately (old, new, old,
new, ...), each run pinned to one core and rendering the score several times, each render
timed in CPU time; each round passes over all of them. Meanwhile the other cores count the render loop's instructions of both
builds under callgrind and render each once more to a file, to compare the sound.

  bench_against.py --old DIR --new DIR [--old-name NAME] [--quick] [--core N] Instrument:program...
"""
import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from array import array
from concurrent.futures import ThreadPoolExecutor

SCORES = ["chord", "busy", "one", "full"]
AUDIO_SECONDS = 10  # every score of tools/common/ScoreRender.h
QUIET_DBFS = -50.0
BUILDS = ["old", "new"]


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"bench_against: {' '.join(command)} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


def cpu_ms(exe, program, score, runs, core):
    out = run(["taskset", "-c", str(core), exe, str(program), score, "--runs", str(runs)])
    return [float(ms) for ms in re.findall(r"([0-9.]+) ms of CPU per audio s", out)]


def instructions(exe, program, score, cores, scratch):
    """Instructions per audio second of the render loop (callgrind)."""
    counts = os.path.join(scratch, "callgrind.out")
    run(["taskset", "-c", cores, "valgrind", "--tool=callgrind", "--instr-atstart=no",
         f"--callgrind-out-file={counts}", exe, str(program), score])
    with open(counts) as f:
        for line in f:
            if line.startswith("totals:"):
                return int(line.split()[1]) / AUDIO_SECONDS
    sys.exit(f"bench_against: no totals in {counts}")


def sound(exe, program, score, cores, scratch):
    """Renders once to a file; returns the file, the RMS in dBFS and the number of notes."""
    samples = os.path.join(scratch, "render.f32")
    out = run(["taskset", "-c", cores, exe, str(program), score, "--runs", "0", "--write", samples])
    found = re.search(r"rms (-?[0-9.]+) dBFS, (\d+) notes", out)
    return samples, float(found.group(1)), int(found.group(2))


def difference(old_file, new_file):
    """'same' when the renders are bit-identical, else their largest difference in dB of the peak."""
    with open(old_file, "rb") as f:
        old = f.read()
    with open(new_file, "rb") as f:
        new = f.read()
    if old == new:
        return "same"
    if len(old) != len(new):
        return "lengths differ"
    a, b = array("f", old), array("f", new)
    largest = max(abs(x - y) for x, y in zip(a, b))
    peak = max(max(map(abs, a)), max(map(abs, b)))
    if not (largest > 0.0 and peak > 0.0) or math.isinf(largest):
        return "differs"
    return f"{20.0 * math.log10(largest / peak):.1f} dB"


def sound_column(old, new):
    (old_file, old_rms, _), (new_file, new_rms, _) = old, new
    quiet = [f"{name} {rms:.1f} dBFS" for name, rms in (("old", old_rms), ("new", new_rms)) if not rms > QUIET_DBFS]
    return difference(old_file, new_file) + ("; quiet: " + ", ".join(quiet) if quiet else "")


def ratio(new, old):
    return new / old if old > 0 else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True, help="tools/ of the old build")
    parser.add_argument("--new", required=True, help="tools/ of the new build")
    parser.add_argument("--old-name", default="old")
    parser.add_argument("--quick", action="store_true", help="5 rounds of 3 runs instead of 9 of 5")
    parser.add_argument("--core", type=int, help="the core the timed runs are pinned to")
    parser.add_argument("programs", nargs="+", help="Instrument:program")
    args = parser.parse_args()
    rounds, runs = (5, 3) if args.quick else (9, 5)

    allowed = sorted(os.sched_getaffinity(0))
    core = allowed[-1] if args.core is None else args.core
    others = [c for c in allowed if c != core]
    pool_cores = ",".join(map(str, others or [core]))

    cases = []
    for spec in args.programs:
        instrument, program = spec.split(":")
        for score in SCORES:
            cases.append((instrument, int(program), score))
    exes = {(build, instrument): os.path.join(directory, instrument.lower(), instrument + "Score")
            for build, directory in (("old", args.old), ("new", args.new))
            for instrument, _, _ in cases}

    started = time.monotonic()
    scratch = tempfile.TemporaryDirectory(prefix="bench-against-")
    with ThreadPoolExecutor(max_workers=max(1, min(len(others), 4))) as pool:
        counted, rendered = {}, {}
        for n, case in enumerate(cases):
            for build in BUILDS:
                where = os.path.join(scratch.name, f"{n}-{build}")
                os.mkdir(where)
                exe = exes[build, case[0]]
                rendered[case, build] = pool.submit(sound, exe, case[1], case[2], pool_cores, where)
                counted[case, build] = pool.submit(instructions, exe, case[1], case[2], pool_cores, where)
        if not others:  # one core: nothing may run beside the timed runs
            for job in list(counted.values()) + list(rendered.values()):
                job.result()

        # timed[case, build]: one list of CPU ms per audio s per round. A round passes over
        # every case, so that each case's rounds spread over the whole run and a slow spell
        # of the machine does not fall on all of them.
        timed = {}
        for r in range(rounds):
            for case in cases:
                for build in BUILDS:
                    timed.setdefault((case, build), []).append(cpu_ms(exes[build, case[0]], case[1], case[2], runs, core))
            print(f"  round {r + 1} of {rounds} timed", file=sys.stderr)
        timing_seconds = time.monotonic() - started
        counts = {key: job.result() for key, job in counted.items()}
        sounds = {key: job.result() for key, job in rendered.items()}

    print(f"\nold = {args.old_name}, new = today's tree; CPU ms per audio s, each the minimum and median of "
          f"{rounds * runs} renders ({rounds} rounds of {runs}, old and new alternately, core {core});")
    print("min = new/old of the minima, rounds = median of the rounds' new/old of their minima; "
          "M instr = millions of instructions per audio s of the render loop (callgrind)")
    print(f"{'instrument':<10} {'prog':>4} {'score':<5} | {'old min':>8} {'median':>8} | {'new min':>8} {'median':>8} | "
          f"{'min':>6} {'rounds':>6} | {'old M':>8} {'new M':>8} {'ratio':>6} | sound")
    best = {}
    for case in cases:
        flat = {build: [ms for r in timed[case, build] for ms in r] for build in BUILDS}
        for build in BUILDS:
            best[case, build] = min(flat[build])
        per_round = statistics.median(ratio(min(new), min(old)) for old, new in zip(timed[case, "old"], timed[case, "new"]))
        print(f"{case[0]:<10} {case[1]:>4} {case[2]:<5} | "
              + " | ".join(f"{best[case, b]:8.3f} {statistics.median(flat[b]):8.3f}" for b in BUILDS)
              + f" | {ratio(best[case, 'new'], best[case, 'old']):6.3f} {per_round:6.3f} | "
              f"{counts[case, 'old'] / 1e6:8.1f} {counts[case, 'new'] / 1e6:8.1f} "
              f"{ratio(counts[case, 'new'], counts[case, 'old']):6.3f} | "
              f"{sound_column(sounds[case, 'old'], sounds[case, 'new'])}")

    print("\nOne voice, and each voice added up to the full chord ((full - one) / (voices - 1)), from the minima")
    print(f"{'instrument':<10} {'prog':>4} {'voices':>6} | {'one: old':>8} {'new':>7} {'ratio':>6} | "
          f"{'added: old':>10} {'new':>7} {'ratio':>6} | {'added M: old':>12} {'new':>7} {'ratio':>6}")
    for spec in args.programs:
        instrument, program = spec.split(":")
        one, full = (instrument, int(program), "one"), (instrument, int(program), "full")
        voices = sounds[full, "new"][2]
        added = {b: (best[full, b] - best[one, b]) / (voices - 1) for b in BUILDS}
        added_m = {b: (counts[full, b] - counts[one, b]) / (voices - 1) / 1e6 for b in BUILDS}
        print(f"{instrument:<10} {program:>4} {voices:>6} | {best[one, 'old']:8.3f} {best[one, 'new']:7.3f} "
              f"{ratio(best[one, 'new'], best[one, 'old']):6.3f} | {added['old']:10.3f} {added['new']:7.3f} "
              f"{ratio(added['new'], added['old']):6.3f} | {added_m['old']:12.1f} {added_m['new']:7.1f} "
              f"{ratio(added_m['new'], added_m['old']):6.3f}")
    print(f"\ntimed runs {timing_seconds:.0f} s, all measuring {time.monotonic() - started:.0f} s")
    scratch.cleanup()


if __name__ == "__main__":
    main()
