#!/usr/bin/python3
"""True-peak mastering of a finished cut: -14 LUFS integrated, true peak at or
below -1 dBTP.

    master_truepeak.py IN -o OUT

Two-pass loudnorm (the second linear with the first pass's measurements), the
picture copied, the sound as AAC 192k at the source's sample rate; verified
with ebur128, and one dynamic pass when the result is off target. The result
is written beside OUT and moved over it at the end, so IN may be OUT. The last
line of standard output is {"ok": bool, "final": {"I_lufs": x, "TP_dbtp": y}}.
"""

import argparse
import importlib.util
import json
import os
import re
import subprocess
import sys

TARGET_I = -14.0
TARGET_TP = -1.5
TARGET_LRA = 11.0
# What counts as on target after mastering.
TOLERANCE_LU = 1.0
PEAK_LIMIT = -1.0


def kit_root():
    given = os.environ.get("REDIV_KIT_ROOT")
    if given:
        return given
    # The kit's own copy lies in KIT/.agents/skills/<skill>/scripts/.
    return os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", ".."))


def load_mixer():
    path = os.path.join(kit_root(), ".agents", "skills", "do40-clean-cut", "scripts", "mix_bgm.py")
    spec = importlib.util.spec_from_file_location("mix_bgm", path)
    if spec is None or not os.path.isfile(path):
        raise RuntimeError("mix_bgm.py of the kit is missing: " + path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


MIX = None


def loudnorm_json(stderr):
    blocks = re.findall(r"\{[^{}]*\}", stderr)
    for block in reversed(blocks):
        try:
            data = json.loads(block)
        except ValueError:
            continue
        if "input_i" in data:
            return data
    raise MIX.Failure("วัดความดังเสียงไม่ได้", "no loudnorm measurement from ffmpeg")


def sample_rate(source):
    result = MIX.run([MIX.tool("ffprobe"), "-v", "error", "-select_streams", "a:0", "-show_entries",
                      "stream=sample_rate", "-of", "default=noprint_wrappers=1:nokey=1", source], timeout=120)
    text = result.stdout.strip().splitlines()
    if result.returncode != 0 or not text or not text[0].isdigit():
        raise MIX.Failure("ไฟล์นี้ไม่มีเสียง", "no audio stream")
    return text[0]


def first_pass(source):
    result = MIX.run([MIX.tool("ffmpeg"), "-hide_banner", "-v", "info", "-nostats", "-nostdin", "-i", source,
                      "-map", "0:a:0", "-af",
                      "loudnorm=I=%g:TP=%g:LRA=%g:print_format=json" % (TARGET_I, TARGET_TP, TARGET_LRA),
                      "-f", "null", "-"])
    if result.returncode != 0:
        raise MIX.Failure("วัดความดังเสียงไม่ได้", "loudnorm measurement failed")
    return loudnorm_json(result.stderr)


def finite(value, fallback):
    try:
        number = float(value)
    except (TypeError, ValueError):
        return fallback
    return number if number == number and abs(number) != float("inf") else fallback


def linear_filter(measured):
    return ("loudnorm=I=%g:TP=%g:LRA=%g:measured_I=%.2f:measured_TP=%.2f:measured_LRA=%.2f:"
            "measured_thresh=%.2f:offset=%.2f:linear=true:print_format=summary") % (
        TARGET_I, TARGET_TP, TARGET_LRA,
        finite(measured.get("input_i"), -70.0), finite(measured.get("input_tp"), -70.0),
        finite(measured.get("input_lra"), 0.0), finite(measured.get("input_thresh"), -70.0),
        finite(measured.get("target_offset"), 0.0))


def dynamic_filter():
    return "loudnorm=I=%g:TP=%g:LRA=%g" % (TARGET_I, TARGET_TP, TARGET_LRA)


def encode(source, audio_filter, rate, output):
    result = MIX.run([MIX.tool("ffmpeg"), "-hide_banner", "-v", "error", "-nostdin", "-y", "-i", source,
                      "-map", "0:v?", "-map", "0:a:0", "-af", audio_filter, "-c:v", "copy",
                      "-c:a", "aac", "-b:a", "192k", "-ar", rate, "-movflags", "+faststart", output])
    if result.returncode != 0:
        tail = result.stderr.strip().splitlines()[-1:] or [""]
        raise MIX.Failure("ปรับความดังเสียงไม่สำเร็จ", "ffmpeg failed: " + tail[0])


def on_target(loudness):
    return abs(loudness["I_lufs"] - TARGET_I) <= TOLERANCE_LU and loudness["TP_dbtp"] <= PEAK_LIMIT


def scratch(output, tag):
    folder, name = os.path.split(os.path.abspath(output))
    stem, ext = os.path.splitext(name)
    return os.path.join(folder, ".%s.%s-%d%s" % (stem, tag, os.getpid(), ext or ".mp4"))


def remove(path):
    try:
        os.remove(path)
    except OSError:
        pass


def master(input_path, output_path):
    source = MIX.media_input(input_path)
    rate = sample_rate(source)
    linear = scratch(output_path, "linear")
    dynamic = scratch(output_path, "dynamic")
    try:
        encode(source, linear_filter(first_pass(source)), rate, linear)
        chosen, loudness = linear, MIX.measure(linear)
        if not on_target(loudness):
            encode(source, dynamic_filter(), rate, dynamic)
            second = MIX.measure(dynamic)
            if on_target(second) or abs(second["I_lufs"] - TARGET_I) < abs(loudness["I_lufs"] - TARGET_I):
                chosen, loudness = dynamic, second
        os.replace(chosen, output_path)
        return {"ok": on_target(loudness), "final": loudness}
    finally:
        remove(linear)
        remove(dynamic)


def main(argv):
    global MIX
    parser = argparse.ArgumentParser(prog="master_truepeak.py")
    parser.add_argument("input")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args(argv)
    try:
        MIX = load_mixer()
    except (OSError, RuntimeError, SyntaxError) as error:
        print(json.dumps({"message_th": "ไม่พบสคริปต์วัดเสียงของคิท", "message": str(error)}, ensure_ascii=False))
        return 1
    try:
        print(json.dumps(master(args.input, args.output), ensure_ascii=False, allow_nan=False), flush=True)
    except MIX.Failure as failure:
        print(json.dumps({"message_th": failure.message_th, "message": failure.message}, ensure_ascii=False))
        return 1
    except (OSError, subprocess.SubprocessError, ValueError) as error:
        print(json.dumps({"message_th": "ปรับความดังเสียงไม่สำเร็จ", "message": str(error)}, ensure_ascii=False))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
