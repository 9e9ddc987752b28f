#!/usr/bin/python3
"""Loudness of a media file for the music bed and the mastering script.

    mix_bgm.py measure FILE

The last line of standard output is {"I_lufs": x, "TP_dbtp": y}. Silence
measures -120.0. A file without sound, or that cannot be read, ends with exit
status 1 and a last line {"message_th": ..., "message": ...}.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

SILENCE = -120.0
# ebur128 reports this floor when no block passed its gate.
EBUR128_FLOOR = -70.0


class Failure(Exception):
    def __init__(self, message_th, message):
        super().__init__(message)
        self.message_th = message_th
        self.message = message


def answer(record):
    print(json.dumps(record, ensure_ascii=False, allow_nan=False), flush=True)


def media_input(path):
    """The ffmpeg input for a user's file: only an existing regular file, named
    through the file protocol so no other protocol (http:, concat:, subfile:)
    can ever be read."""
    if not os.path.isfile(path):
        raise Failure("ไม่พบไฟล์เสียง: " + path, "not a regular file: " + path)
    return "file:" + os.path.abspath(path)


def tool(name):
    return shutil.which(name) or "/usr/bin/" + name


def run(args, timeout=3600):
    return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout, check=False, text=True, errors="replace")


def summary_number(text, label, unit):
    found = re.findall(r"^\s*" + label + r":\s*(-?inf|-?\d+(?:\.\d+)?)\s*" + unit, text, re.MULTILINE)
    if not found:
        return None
    value = found[-1]
    return float("-inf") if value in ("-inf", "inf") else float(value)


def parse_ebur128(stderr):
    integrated = summary_number(stderr, "I", "LUFS")
    peak = summary_number(stderr, "Peak", "dBFS")
    if integrated is None or peak is None:
        raise Failure("วัดความดังเสียงไม่ได้", "no loudness summary from ffmpeg")
    if integrated <= EBUR128_FLOOR or integrated != integrated:
        integrated = SILENCE
    if peak == float("-inf") or peak != peak:
        peak = SILENCE
    return {"I_lufs": round(integrated, 1), "TP_dbtp": round(peak, 1)}


def measure(path):
    source = media_input(path)
    result = run([tool("ffmpeg"), "-hide_banner", "-v", "info", "-nostats", "-nostdin", "-i", source,
                  "-map", "0:a:0", "-af", "ebur128=peak=true", "-f", "null", "-"])
    if result.returncode != 0:
        if "matches no streams" in result.stderr:
            raise Failure("ไฟล์นี้ไม่มีเสียง: " + os.path.basename(path), "no audio stream: " + path)
        tail = result.stderr.strip().splitlines()[-1:] or [""]
        raise Failure("อ่านไฟล์เสียงไม่ได้: " + os.path.basename(path), "ffmpeg failed: " + tail[0])
    return parse_ebur128(result.stderr)


def main(argv):
    parser = argparse.ArgumentParser(prog="mix_bgm.py")
    commands = parser.add_subparsers(dest="command", required=True)
    measuring = commands.add_parser("measure")
    measuring.add_argument("file")
    args = parser.parse_args(argv)
    try:
        answer(measure(args.file))
    except Failure as failure:
        answer({"message_th": failure.message_th, "message": failure.message})
        return 1
    except (OSError, subprocess.SubprocessError) as error:
        answer({"message_th": "วัดความดังเสียงไม่ได้", "message": str(error)})
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
