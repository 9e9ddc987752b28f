#!/usr/bin/python3
"""Fast analysis of a project's clips for the AI cut.

    analyze_context.py --fast --no-understand --kit-root KIT --output-dir OUT --clips CLIP...

For every clip: its length (ffprobe), its transcript (OUT/transcripts/<clip>.json,
reused when it holds words) and its silences (silencedetect at -35 dB, 0.35 s).
Writes OUT/context.json atomically. A clip without a transcript ends the run
with exit status 3 and a transcription-failure line; other failures with 1.
Progress lines go to standard output; the last line is the answer.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SILENCE_FILTER = "silencedetect=noise=-35dB:d=0.35"


class Failure(Exception):
    def __init__(self, message_th, message, status=1):
        super().__init__(message)
        self.message_th = message_th
        self.message = message
        self.status = status


def say(record):
    print(json.dumps(record, ensure_ascii=False, allow_nan=False), flush=True)


def progress(text):
    print(text, flush=True)


def tool(name):
    return shutil.which(name) or "/usr/bin/" + name


def media_input(path):
    """Only an existing regular file, named through the file protocol, so no
    other ffmpeg protocol can be reached through a clip's name."""
    if not os.path.isfile(path):
        raise Failure("ไม่พบไฟล์คลิป: " + path, "not a regular file: " + path)
    return "file:" + os.path.abspath(path)


def run(args, timeout):
    return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout, check=False, text=True, errors="replace")


def finite(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and value == value \
        and abs(value) != float("inf")


def duration_of(source, name):
    result = run([tool("ffprobe"), "-v", "error", "-show_entries", "format=duration",
                  "-of", "default=noprint_wrappers=1:nokey=1", source], 120)
    try:
        value = float(result.stdout.strip().splitlines()[0])
    except (IndexError, ValueError):
        raise Failure("อ่านความยาวคลิปไม่ได้: " + name, "ffprobe gave no duration for " + name)
    if not finite(value) or value < 0:
        raise Failure("อ่านความยาวคลิปไม่ได้: " + name, "ffprobe gave no duration for " + name)
    return value


def silences_of(source, duration):
    result = run([tool("ffmpeg"), "-hide_banner", "-v", "info", "-nostats", "-nostdin", "-i", source,
                  "-map", "0:a:0", "-af", SILENCE_FILTER, "-f", "null", "-"], 1800)
    if result.returncode != 0:
        return None  # no sound: nothing to measure
    spans, start = [], None
    for line in result.stderr.splitlines():
        began = re.search(r"silence_start:\s*(-?[\d.]+)", line)
        if began:
            start = max(0.0, float(began.group(1)))
            continue
        ended = re.search(r"silence_end:\s*(-?[\d.]+)", line)
        if ended and start is not None:
            spans.append((start, float(ended.group(1))))
            start = None
    if start is not None:
        spans.append((start, duration))
    return [{"start_ms": int(round(a * 1000)), "end_ms": int(round(b * 1000))} for a, b in spans if b > a]


def word_ms(word, key):
    for name, scale in ((key + "_ms", 1), (key, 1000)):
        value = word.get(name)
        if finite(value):
            return int(round(value * scale))
    return None


def transcript_words(folder, name):
    path = os.path.join(folder, name + ".json")
    try:
        with open(path, encoding="utf-8") as handle:
            data = json.load(handle)
    except (OSError, ValueError):
        data = None
    words = data.get("words") if isinstance(data, dict) else None
    if not isinstance(words, list) or not words:
        raise Failure("ถอดเสียงไม่สำเร็จ: ยังไม่มีบทถอดเสียงของคลิป %s (ไม่มีคีย์ speech-to-text หรือโควตาหมด)" % name,
                      "transcription failed for %s: no transcript, speech-to-text key missing or quota exceeded"
                      % name, status=3)
    found = []
    for word in words:
        if not isinstance(word, dict) or not isinstance(word.get("text"), str) or not word["text"].strip():
            continue
        if word.get("type") == "spacing":
            continue
        start, end = word_ms(word, "start"), word_ms(word, "end")
        if start is None:
            continue
        found.append({"clip": name, "text": word["text"].strip(), "start_ms": start,
                      "end_ms": end if end is not None else start})
    return found


def write_atomically(path, record):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temp = tempfile.mkstemp(prefix=".context-", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            json.dump(record, out, ensure_ascii=False, allow_nan=False, indent=2)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temp, path)
    except BaseException:
        try:
            os.remove(temp)
        except OSError:
            pass
        raise


def analyze(clips, output_dir):
    transcripts = os.path.join(output_dir, "transcripts")
    per_clip, all_words, total = [], [], 0.0
    for number, clip in enumerate(clips, 1):
        name = os.path.splitext(os.path.basename(clip))[0]
        progress("[%d/%d] %s: อ่านความยาวและบทถอดเสียง" % (number, len(clips), name))
        source = media_input(clip)
        duration = duration_of(source, name)
        words = transcript_words(transcripts, name)
        progress("[%d/%d] %s: หาช่วงเงียบ" % (number, len(clips), name))
        silences = silences_of(source, duration)
        total += duration
        all_words.extend(words)
        per_clip.append({"name": name, "file": os.path.abspath(clip), "duration_ms": int(round(duration * 1000)),
                         "has_audio": silences is not None, "silences": silences or [],
                         "word_count": len(words)})
    return {
        "mode": "fast",
        "video_metadata": {"clip_count": len(clips), "total_duration_ms": int(round(total * 1000))},
        "per_clip": per_clip,
        "frames": [],
        "take_comparison": [],
        "notes": ["fast analysis: transcripts and silences only, no frames read"],
        "transcript_words": all_words,
    }


def main(argv):
    parser = argparse.ArgumentParser(prog="analyze_context.py")
    parser.add_argument("--fast", action="store_true")
    parser.add_argument("--no-understand", action="store_true")
    parser.add_argument("--kit-root")
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--clips", nargs="+", required=True)
    args = parser.parse_args(argv)
    try:
        context = analyze(args.clips, args.output_dir)
        path = os.path.join(args.output_dir, "context.json")
        write_atomically(path, context)
    except Failure as failure:
        say({"message_th": failure.message_th, "message": failure.message})
        return failure.status
    except (OSError, subprocess.SubprocessError, ValueError) as error:
        say({"message_th": "วิเคราะห์คลิปไม่สำเร็จ", "message": str(error)})
        return 1
    say({"ok": True, "context": path, "clips": len(args.clips)})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
