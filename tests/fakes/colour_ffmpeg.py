#!/usr/bin/python3
"""Stand-in ffmpeg for the colour sampler tests.

Appends its arguments as one JSON line to log.jsonl beside itself, then writes
the output file (its last argument): "frame_sizes"[n] bytes for its n-th run
when config.json beside itself lists them, else width x height x 4 bytes read
from "scale=W:H" of its -vf argument. "sleep" seconds first (a hung tool),
"exit" as its status.
"""
import json
import os
import re
import sys
import time

here = os.path.dirname(os.path.abspath(sys.argv[0]))
with open(os.path.join(here, "config.json"), encoding="utf-8") as f:
    config = json.load(f)
log = os.path.join(here, "log.jsonl")
runs = 0
if os.path.exists(log):
    with open(log, encoding="utf-8") as f:
        runs = sum(1 for line in f if line.startswith('["ffmpeg"'))
with open(log, "a", encoding="utf-8") as f:
    f.write(json.dumps(["ffmpeg"] + sys.argv[1:]) + "\n")
time.sleep(config.get("sleep", 0))
args = sys.argv[1:]
match = re.match(r"scale=(\d+):(\d+)", args[args.index("-vf") + 1])
size = int(match.group(1)) * int(match.group(2)) * 4
sizes = config.get("frame_sizes")
if sizes is not None:
    size = sizes[runs % len(sizes)]
with open(args[-1], "wb") as f:
    f.write(bytes([128]) * size)
sys.exit(config.get("exit", 0))
