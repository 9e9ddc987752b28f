"""A stand-in for the kit's vision script: records its arguments in argv.json
beside itself and answers as case.txt beside itself says."""
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "argv.json"), "w") as handle:
    json.dump(sys.argv[1:], handle)
with open(os.path.join(here, "case.txt")) as handle:
    case = handle.read().strip()


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


if case == "ok_exit3":
    say('{"ok": true, "x": 0.25, "y": 0.5, "width": 0.5, "height": 0.25, "source_aspect": 0.75}')
    sys.exit(3)
if case == "progress_then_die":
    say('{"progress": 0.4}')
    os.kill(os.getpid(), 9)
if case == "model_missing":
    say('{"ok": false, "error": "model_missing"}')
    sys.exit(1)
if case == "no_subject":
    say('{"ok": false, "error": "no_subject", "message_th": "x"}')
    sys.exit(1)
if case == "unreadable":
    say('{"ok": false, "error": "unreadable"}')
    sys.exit(1)
if case == "env_missing_th":
    say('{"ok": false, "error": "env_missing", "message_th": "ลง OpenCV ก่อน"}')
    sys.exit(1)
if case == "not_json":
    say("{not json")
    sys.exit(0)
if case == "missing_box":
    say('{"ok": true, "x": 0.1, "y": 0.1, "width": 0, "height": 0.5, "source_aspect": 1}')
    sys.exit(0)
if case == "silent":
    sys.stderr.write("first\n\nsecond\nthird\nfourth\n")
    sys.exit(1)
if case == "sleep":
    sys.stderr.write("waiting\n")
    sys.stderr.flush()
    time.sleep(60)
if case == "progress":
    for line in ['{"progress": 1.7}', '{"progress": -0.2}', '{"progress": "x"}', '{"progress": 0.5}', "{\"progress\"", '{"ok": true}']:
        say(line)
    sys.exit(0)
if case == "frames":
    say('{"ok": true, "frames": [{"faces": [[0.1, 0.2, 0.3, 0.4], [0.1, 0.2, 0.3], [0.1, 0.2, 0, 0.4], [0.5, "x", 0.5, 0.1, 0.2]], "subject": [0.1, 0.2, 0.3, 0.4]}, {"faces": "none"}]}')
    sys.exit(0)
say('{"ok": false, "error": "unknown case"}')
