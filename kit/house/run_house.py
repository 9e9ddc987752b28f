#!/usr/bin/python3
"""Starts one of the app's own scripts against a kit.

    run_house.py --kit KIT_ROOT SKILL/FILE.py [ARGS...]

The script runs in this interpreter with its own path as argv[0]; the kit
root is handed to it in REDIV_KIT_ROOT.
"""

import os
import runpy
import sys


def main(argv):
    if len(argv) < 3 or argv[0] != "--kit":
        sys.stderr.write("usage: run_house.py --kit KIT_ROOT SKILL/FILE.py [ARGS...]\n")
        return 2
    kit, name, rest = argv[1], argv[2], argv[3:]
    skill, _, file = name.partition("/")
    here = os.path.dirname(os.path.abspath(__file__))
    script = os.path.join(here, skill, "scripts", file)
    if not skill or not file or "/" in file or ".." in (skill, file) or not os.path.isfile(script):
        sys.stderr.write("unknown house script: %s\n" % name)
        return 2
    os.environ["REDIV_KIT_ROOT"] = kit
    sys.argv = [script] + rest
    sys.path.insert(0, os.path.dirname(script))
    runpy.run_path(script, run_name="__main__")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
