#!/usr/bin/python3
"""Transcribes one clip on this machine with whisper.cpp, word by word.

    transcribe_local.py CLIP --lang th --output OUT.json [--model M] [--fast]
                        [--word-memory FIXES.json]

ffmpeg turns the clip into 16 kHz mono WAV, whisper-cli (found on PATH)
transcribes it with one word a segment, and OUT.json gets the words with
their times in seconds, clamped into the clip, and "provider"
"whisper-local". "logprob" of a word is the mean probability (0..1) of its
tokens. The word-memory file's fixes replace whole words; "second_pass"
counts what the clean-up after whisper changed. Exit status 0 on success;
2 with a one-line reason on standard error otherwise.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import wave

# A word repeated more often than this in a row is a decoding loop.
LOOP_RUN = 3
# No spoken Thai word lasts longer; longer ones are cut to this.
STRETCH_SECONDS = 2.0


class Refusal(Exception):
    pass


def parse_args(argv):
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument("clip")
    parser.add_argument("--lang", default="th")
    parser.add_argument("--output", required=True)
    parser.add_argument("--model")
    parser.add_argument("--fast", action="store_true")
    parser.add_argument("--word-memory")
    return parser.parse_args(argv)


def to_wav(clip, folder):
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        raise Refusal("ไม่พบ ffmpeg")
    wav = os.path.join(folder, "audio.wav")
    done = subprocess.run([ffmpeg, "-nostdin", "-v", "error", "-y", "-i", clip, "-vn", "-ar", "16000", "-ac", "1",
                           "-c:a", "pcm_s16le", wav], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0 or not os.path.isfile(wav):
        raise Refusal("อ่านเสียงของคลิปไม่ได้: " + os.path.basename(clip))
    with wave.open(wav, "rb") as audio:
        frames, rate = audio.getnframes(), audio.getframerate()
    if frames == 0:
        raise Refusal("คลิปนี้ไม่มีเสียง: " + os.path.basename(clip))
    return wav, frames / float(rate)


def run_whisper(model, lang, wav, folder, fast):
    whisper = shutil.which("whisper-cli")
    if not whisper:
        raise Refusal("ไม่พบ whisper-cli")
    base = os.path.join(folder, "whisper")
    # ggml waits for its threads by spinning: more threads than free cores
    # slow it down on a busy machine, so it takes at most half of them.
    threads = str(max(1, min(4, (os.cpu_count() or 2) // 2)))
    command = [whisper, "-m", model, "-l", lang, "-ojf", "-of", base, "-ml", "1", "-sow", "-t", threads]
    if fast:
        command += ["-bs", "1", "-bo", "1"]
    command += ["-f", wav]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        tail = done.stderr.decode("utf-8", "replace").strip().splitlines()[-3:]
        raise Refusal("whisper-cli จบด้วยรหัส %d: %s" % (done.returncode, " ".join(tail)))
    try:
        with open(base + ".json", "rb") as f:
            return json.loads(f.read().decode("utf-8", "replace"))
    except (OSError, ValueError):
        raise Refusal("whisper-cli ไม่ได้เขียนผลลัพธ์")


def is_special(text):
    return text.startswith("[_") or text.startswith("<|")


def whisper_words(result, duration):
    """The words of whisper's segments, times clamped into [0, duration]."""
    words = []
    for segment in result.get("transcription") or []:
        tokens = [t for t in segment.get("tokens") or [] if not is_special(str(t.get("text", "")))]
        raw = "".join(str(t.get("text", "")) for t in tokens) or str(segment.get("text", ""))
        text = raw.strip()
        if not text:
            continue
        offsets = segment.get("offsets") or {}
        start = min(max(float(offsets.get("from", 0)) / 1000.0, 0.0), duration)
        end = min(max(float(offsets.get("to", 0)) / 1000.0, start), duration)
        probabilities = [float(t["p"]) for t in tokens if isinstance(t.get("p"), (int, float))]
        logprob = sum(probabilities) / len(probabilities) if probabilities else 0.0
        words.append({"text": text, "start": round(start, 3), "end": round(end, 3),
                      "logprob": round(min(max(logprob, 0.0), 1.0), 4), "space_before": raw[:1].isspace()})
    return words


def load_fixes(path):
    if not path:
        return {}
    try:
        with open(path, "rb") as f:
            data = json.loads(f.read().decode("utf-8"))
        fixes = data.get("fixes") or []
    except (OSError, ValueError, AttributeError):
        return {}
    table = {}
    for fix in fixes:
        if isinstance(fix, dict) and isinstance(fix.get("from"), str) and isinstance(fix.get("to"), str):
            table.setdefault(unicodedata.normalize("NFC", fix["from"].strip()), fix["to"].strip())
    return table


def second_pass(words):
    notes = []
    counts = {"loops": 0, "loops_fixed": 0, "loops_cut": 0, "stretched": 0, "stretched_fixed": 0,
              "stretched_halves": 0, "gaps": 0, "gaps_filled": 0}
    kept = []
    run = 0
    for word in words:
        run = run + 1 if kept and kept[-1]["text"] == word["text"] else 1
        if run > LOOP_RUN:
            if run == LOOP_RUN + 1:
                counts["loops"] += 1
                notes.append("loop: %s" % word["text"])
            counts["loops_cut"] += 1
            continue
        kept.append(word)
    for word in kept:
        if word["end"] - word["start"] > STRETCH_SECONDS:
            counts["stretched"] += 1
            counts["stretched_fixed"] += 1
            word["end"] = round(word["start"] + STRETCH_SECONDS, 3)
    counts["notes"] = notes
    return kept, counts


def transcript(words, duration, lang, fixes):
    tokens = []
    for word in words:
        text = fixes.get(unicodedata.normalize("NFC", word["text"]), word["text"])
        if tokens and word["space_before"]:
            tokens.append({"text": " ", "start": word["start"], "end": word["start"], "type": "spacing"})
        tokens.append({"text": text, "start": word["start"], "end": word["end"], "type": "word",
                       "logprob": word["logprob"]})
    return {
        "language_code": lang,
        "text": "".join(t["text"] for t in tokens),
        "duration": round(duration, 3),
        "words": tokens,
        "words_raw": tokens,
        "provider": "whisper-local",
    }


def write_atomically(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temp = tempfile.mkstemp(prefix=".transcribe-", suffix=".json", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False)
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def main(argv):
    args = parse_args(argv)
    try:
        if not os.path.isfile(args.clip):
            raise Refusal("ไม่พบคลิป: " + args.clip)
        if not args.model or not os.path.isfile(args.model):
            raise Refusal("ไม่พบโมเดลถอดเสียง")
        with tempfile.TemporaryDirectory(prefix="dizezov-stt-") as folder:
            wav, duration = to_wav(args.clip, folder)
            result = run_whisper(args.model, args.lang, wav, folder, args.fast)
        words, counts = second_pass(whisper_words(result, duration))
        data = transcript(words, duration, args.lang, load_fixes(args.word_memory))
        data["second_pass"] = counts
        write_atomically(args.output, data)
    except Refusal as refusal:
        sys.stderr.write(str(refusal) + "\n")
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
