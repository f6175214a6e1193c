#!/usr/bin/env python3
# Resident memory of the windowed game on software GL, split into the game's own and the rest: runs the
# screenshot (a match on the autopilot, in a hidden 540 x 960 window under Xvfb with llvmpipe), reads the
# process's /proc/PID/smaps once a second and, from the last reading before it ends, sums the resident pages by
# what holds them; the side file's "resourceBytes" gives the game's own GL objects, pixels and sounds.
#   scripts/window-memory.py build/release/app/quorble [FRAMES]
# The game's own heap is not told apart from the driver's here: heaptrack does that (docs/performance.md).
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
import time

if len(sys.argv) < 2:
    sys.exit("usage: window-memory.py PROGRAM [FRAMES]")
program = os.path.abspath(sys.argv[1])
frames = sys.argv[2] if len(sys.argv) > 2 else "1800"
folder = tempfile.mkdtemp(prefix="quorble-memory-")
png = os.path.join(folder, "frame.png")
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
run = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 540x960x24", program, "--screenshot", png, "--frames",
                        frames, "--seed", "7"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_game():
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and os.path.abspath(args[0].decode()) == program and png.encode() in args:
            return entry
    return None


pid, smaps = None, None
while run.poll() is None:
    pid = pid or find_game()
    if pid:
        try:
            with open(f"/proc/{pid}/smaps") as f:
                smaps = f.read()
        except OSError:
            pass
    time.sleep(1)
if not smaps:
    sys.exit("the screenshot run ended before it could be read (is xvfb-run installed?)")

kinds = collections.Counter()
maps = []
for line in smaps.splitlines():
    if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
        parts = line.split(None, 5)
        maps.append({"name": parts[5].strip() if len(parts) > 5 else "", "perms": parts[1], "rss": 0, "anon": 0})
    elif line.startswith("Rss:"):
        maps[-1]["rss"] = int(line.split()[1])
    elif line.startswith("Anonymous:"):
        maps[-1]["anon"] = int(line.split()[1])
driver = ("libLLVM", "/dri/", "libGL", "libglapi", "libz3", "mesa_shader_cache")
for m in maps:
    name = m["name"]
    if name == program:
        kinds["the program's code and data"] += m["rss"]
    elif name.startswith("/") and any(d in name for d in driver):
        kinds["GL driver libraries (code, data, relocations)"] += m["rss"]
    elif "SYSV" in name:
        kinds["X shared-memory image"] += m["rss"]
    elif name.startswith("/"):
        kinds["other libraries (C++, SDL, X, Bullet, OpenSSL, ...)"] += m["rss"]
    elif name == "[heap]":
        kinds["main heap (game and driver, with the allocator's free pages)"] += m["rss"]
    elif name.startswith("[stack"):
        kinds["main thread's stack"] += m["rss"]
    elif "x" in m["perms"]:
        kinds["JIT code (llvmpipe's shaders)"] += m["rss"]
    else:
        kinds["other anonymous (large blocks, threads' heaps and stacks)"] += m["rss"]
total = sum(m["rss"] for m in maps)
print(f"resident: {total / 1024:.1f} MiB")
for kind, kb in kinds.most_common():
    print(f"  {kb / 1024:7.1f} MiB  {kind}")
with open(png + ".json") as f:
    held = json.load(f).get("resourceBytes", {})
print("the game's own resources (ResourceMemory): " +
      " ".join(f"{k}={v / 2**20:.2f} MiB" for k, v in held.items()) +
      f" total={sum(held.values()) / 2**20:.2f} MiB")
subprocess.run(["rm", "-rf", folder])
