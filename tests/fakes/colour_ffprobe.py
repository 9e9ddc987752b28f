#!/usr/bin/python3
"""Stand-in ffprobe for the colour sampler tests.

Appends its arguments as one JSON line to log.jsonl beside itself, prints
"probe_out" of config.json beside itself and exits with "probe_exit" (0).
"""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(sys.argv[0]))
with open(os.path.join(here, "config.json"), encoding="utf-8") as f:
    config = json.load(f)
with open(os.path.join(here, "log.jsonl"), "a", encoding="utf-8") as f:
    f.write(json.dumps(["ffprobe"] + sys.argv[1:]) + "\n")
sys.stdout.write(config.get("probe_out", ""))
sys.exit(config.get("probe_exit", 0))
