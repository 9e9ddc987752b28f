#!/usr/bin/python3
"""Stand-in ffmpeg for the export run tests.

Appends [kind, args...] as one JSON line to log.jsonl beside itself. The kind
comes from the arguments: "measure" and "apply" (the two loudness passes),
"embed", "jpeg", "cover" (a timeline frame), "encode" (a run with
"-progress"), "join" or "other".
config.json beside itself maps a kind to one step or a list of steps (the
n-th run of that kind takes step n, the last one repeats):
  {"exit": 0, "stderr": "...", "stdout": ["frame=10", ...], "hang": false,
   "write": true, "size": 64}
A step hangs before doing anything else when "hang" is true. With status 0 and
"write" (the default) the output file (last argument) gets "size" bytes.
"""
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(sys.argv[0]))
args = sys.argv[1:]
joined = " ".join(args)
if "measured_I=" in joined:
    kind = "apply"
elif "loudnorm=" in joined:
    kind = "measure"
elif "attached_pic" in args:
    kind = "embed"
elif "image2" in args:
    kind = "jpeg"
elif "-loglevel" in args:
    kind = "cover"
elif "-progress" in args:
    kind = "encode"
elif "concat" in args:
    kind = "join"
else:
    kind = "other"
config = {}
path = os.path.join(here, "config.json")
if os.path.exists(path):
    with open(path, encoding="utf-8") as f:
        config = json.load(f)
log = os.path.join(here, "log.jsonl")
runs = 0
if os.path.exists(log):
    with open(log, encoding="utf-8") as f:
        runs = sum(1 for line in f if json.loads(line)[0] == kind)
with open(log, "a", encoding="utf-8") as f:
    f.write(json.dumps([kind] + args) + "\n")
steps = config.get(kind, {})
if isinstance(steps, list):
    step = steps[min(runs, len(steps) - 1)] if steps else {}
else:
    step = steps
if step.get("hang"):
    time.sleep(3600)
for line in step.get("stdout", []):
    print(line, flush=True)
sys.stderr.write(step.get("stderr", ""))
status = step.get("exit", 0)
if status == 0 and step.get("write", True) and args and not args[-1].startswith("-"):
    with open(args[-1], "wb") as f:
        f.write(b"\0" * step.get("size", 64))
sys.exit(status)
