#!/usr/bin/env python3
# Real time per simulated minute of the first and the last 50 matches of a headless run, from the moment each
# match's report line arrives (the program's output is line-buffered through stdbuf).
#   scripts/match-drift.py build/release/app/quorble --headless --matches 200 --seed 7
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
