#!/usr/bin/env python3
# Real time per simulated minute of the first and the last 50 matches of a headless run, from the moment each
# match's report line arrives (the program's output is line-buffered through stdbuf).
#   scripts/match-drift.py build/release/app/quorble --headless --matches 200 --seed 7
# The later matches of a run are shorter (the player's rank rises, its opponents get harder), so more of their
# time is a match's crowded start and the screens round it: the plain ratio follows that mix. The mix-corrected
# ratio fits each of the first 50 matches' real time as a fixed part plus a part per simulated second and
# sets the last 50's real time against what that fit gives for their lengths: growth of the frame's cost over
# the run shows there, the mix does not.
import re
import subprocess
import sys
import time

if len(sys.argv) < 2:
    sys.exit("usage: match-drift.py PROGRAM [ARGS...]")
run = subprocess.Popen(["stdbuf", "-oL", *sys.argv[1:]], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       text=True, bufsize=1)
last = time.monotonic()
matches = []  # (simulated seconds, real seconds)
for line in run.stdout:
    found = re.search(r"game_time_s=([\d.]+)", line)
    if not found:
        continue
    now = time.monotonic()
    matches.append((float(found.group(1)), now - last))
    last = now
if run.wait() != 0 or len(matches) < 100:
    sys.exit(f"the run failed or played fewer than 100 matches ({len(matches)})")


def per_minute(part):
    return sum(r for _, r in part) / (sum(s for s, _ in part) / 60)


first, final = matches[:50], matches[-50:]
print(f"matches {len(matches)}")
print(f"first 50: {per_minute(first):.4f} s per simulated minute, mean match {sum(s for s, _ in first) / 50:.1f} s")
print(f"last 50:  {per_minute(final):.4f} s per simulated minute, mean match {sum(s for s, _ in final) / 50:.1f} s")
print(f"last against first: {per_minute(final) / per_minute(first):.3f}")

n = len(first)
mean_s = sum(s for s, _ in first) / n
mean_r = sum(r for _, r in first) / n
spread = sum((s - mean_s) ** 2 for s, _ in first)
slope = sum((s - mean_s) * (r - mean_r) for s, r in first) / spread if spread > 0 else 0.0
fixed = mean_r - slope * mean_s
expected = sum(fixed + slope * s for s, _ in final)
print(f"fit on the first 50: {fixed * 1000:.1f} ms a match + {slope * 60:.4f} s per simulated minute")
print(f"last 50 against the fit (mix-corrected): {sum(r for _, r in final) / expected:.3f}")
