#!/usr/bin/env python3
"""Times svg2png as a whole process against rsvg-convert on the drawing
benchmark's corpus: each program converts each file REPEAT times to a PNG of
the document's size; the table gives the median wall time and the peak
resident memory of one run, per file and per class of file (icon,
illustration, map).

    bench/time_svg2png.py BUILD/bin/svg2png [--repeat N] [--corpus FOLDER]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command):
    """Wall seconds and peak resident kilobytes of one run of command."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    stderr = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {stderr.strip()}")
    return elapsed, usage.ru_maxrss


def measure(command, repeat):
    times, peaks = [], []
    for _ in range(repeat):
        elapsed, peak = run_once(command)
        times.append(elapsed)
        peaks.append(peak)
    return statistics.median(times), max(peaks)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("svg2png")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--corpus", default=os.path.join(here, "corpus"))
    parser.add_argument("--rsvg-convert", default=shutil.which("rsvg-convert"))
    args = parser.parse_args()
    if not args.rsvg_convert:
        sys.exit("rsvg-convert not found (Debian package librsvg2-bin)")
    files = sorted(f for f in os.listdir(args.corpus) if f.endswith(".svg"))
    classes = {}
    with tempfile.TemporaryDirectory() as out:
        png = os.path.join(out, "out.png")
        print(f"{'file':32} {'svg2png ms':>11} {'rsvg ms':>9} {'ratio':>6} {'svg2png KB':>11} {'rsvg KB':>9}")
        for name in files:
            path = os.path.join(args.corpus, name)
            ours = measure([args.svg2png, path, png], args.repeat)
            theirs = measure([args.rsvg_convert, path, "-o", png], args.repeat)
            ratio = ours[0] / theirs[0]
            print(f"{name:32} {ours[0] * 1e3:11.1f} {theirs[0] * 1e3:9.1f} {ratio:6.2f} {ours[1]:11} {theirs[1]:9}")
            kind = name.split("-")[0]
            total = classes.setdefault(kind, [0.0, 0.0, 0, 0])
            total[0] += ours[0]
            total[1] += theirs[0]
            total[2] = max(total[2], ours[1])
            total[3] = max(total[3], theirs[1])
    print()
    print(f"{'class':32} {'svg2png ms':>11} {'rsvg ms':>9} {'ratio':>6} {'svg2png KB':>11} {'rsvg KB':>9}")
    for kind, (ours, theirs, our_peak, their_peak) in sorted(classes.items()):
        print(f"{kind:32} {ours * 1e3:11.1f} {theirs * 1e3:9.1f} {ours / theirs:6.2f} {our_peak:11} {their_peak:9}")


if __name__ == "__main__":
    main()
