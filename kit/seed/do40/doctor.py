#!/usr/bin/env python3
"""Checks that the kit's tools can run: prints one line per check, exit 1 on a failure."""
import shutil
import sys


def main() -> int:
    failed = False
    for tool in ("ffmpeg", "ffprobe"):
        found = shutil.which(tool)
        print(f"{tool}: {'ok' if found else 'missing'}")
        failed = failed or not found
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
