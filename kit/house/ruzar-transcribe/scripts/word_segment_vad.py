#!/usr/bin/python3
"""Caption groups from a transcript's words.

    word_segment_vad.py TRANSCRIPT --words-per-group N --output FILE [--vad VAD]

A group ends after N words, before a pause of 0.35 s or more between two
words, before a silence of the VAD file, and after sentence punctuation. A
group's text is the join of its tokens; spacing entries stay with the word
before them. The output is {"groups": [{"text", "start", "end", "tokens":
[{"text", "char_start", "char_end", "start", "end"}]}]} in seconds, written
atomically; the last line of standard output is {"ok": true, "groups": n}.
"""

import argparse
import json
import os
import sys
import tempfile
import unicodedata

PAUSE = 0.35
SENTENCE_END = (".", "!", "?", "…", "。", "！", "？")
# Spacing marks and joiners that stay with the character before them (Thai and
# Lao AM, zero-width joiner).
JOINING = "\u0e33\u0eb3\u200d"


class Failure(Exception):
    def __init__(self, message_th, message):
        super().__init__(message)
        self.message_th = message_th
        self.message = message


def number(value):
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        number_value = float(value)
    elif isinstance(value, str):
        try:
            number_value = float(value.strip(" \t"))
        except ValueError:
            return None
    else:
        return None
    if number_value != number_value or abs(number_value) == float("inf"):
        return None
    return number_value


def seconds(entry, key):
    value = number(entry.get(key))
    if value is not None:
        return value
    value = number(entry.get(key + "_ms"))
    return None if value is None else value / 1000.0


def read_json(path, what):
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)
    except (OSError, ValueError) as error:
        raise Failure("อ่าน%sไม่ได้: %s" % (what, os.path.basename(path)), str(error))


def read_words(path):
    data = read_json(path, "ไฟล์ถอดเสียง")
    entries = data.get("words") if isinstance(data, dict) else None
    if not isinstance(entries, list):
        raise Failure("ไฟล์ถอดเสียงไม่มีรายการคำ: " + os.path.basename(path), "no words list")
    words = []
    for entry in entries:
        if not isinstance(entry, dict) or not isinstance(entry.get("text"), str):
            continue
        text = entry["text"]
        if entry.get("type") == "spacing" or not text.strip():
            if words:
                words[-1]["text"] += text
            continue
        start, end = seconds(entry, "start"), seconds(entry, "end")
        if start is None or end is None or end < start:
            continue
        words.append({"text": text, "start": start, "end": end})
    return words


def read_silences(path):
    if not path:
        return []
    data = read_json(path, "ไฟล์ช่วงเงียบ")
    spans = data.get("silences", []) if isinstance(data, dict) else data
    found = []
    for span in spans if isinstance(spans, list) else []:
        if not isinstance(span, dict):
            continue
        start, end = seconds(span, "start"), seconds(span, "end")
        if start is not None and end is not None and end > start:
            found.append((start, end))
    return found


def silence_between(silences, left, right):
    return any(left <= (start + end) / 2 <= right for start, end in silences)


def ends_sentence(text):
    return text.rstrip().endswith(SENTENCE_END)


def breaks_after(words, index, silences):
    word = words[index]
    if ends_sentence(word["text"]):
        return True
    following = words[index + 1]
    return following["start"] - word["end"] >= PAUSE or silence_between(silences, word["end"], following["start"])


def graphemes(text):
    """User-perceived characters: a base character with its combining marks
    (Thai vowel and tone marks included) counts once."""
    count = 0
    for char in text:
        joins = unicodedata.category(char) in ("Mn", "Me", "Mc") or char in JOINING
        if count == 0 or not joins:
            count += 1
    return count


def make_group(words):
    words = [dict(word) for word in words]
    words[-1]["text"] = words[-1]["text"].rstrip()
    tokens, offset = [], 0
    for word in words:
        length = graphemes(word["text"])
        tokens.append({"text": word["text"], "char_start": offset, "char_end": offset + length,
                       "start": word["start"], "end": word["end"]})
        offset += length
    return {"text": "".join(token["text"] for token in tokens), "start": words[0]["start"],
            "end": words[-1]["end"], "tokens": tokens}


def segment(words, per_group, silences):
    groups, current = [], []
    for index, word in enumerate(words):
        current.append(word)
        last = index == len(words) - 1
        if last or len(current) >= per_group or breaks_after(words, index, silences):
            groups.append(make_group(current))
            current = []
    return groups


def write_atomically(path, record):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temp = tempfile.mkstemp(prefix=".words-", suffix=".tmp", dir=folder)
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


def main(argv):
    parser = argparse.ArgumentParser(prog="word_segment_vad.py")
    parser.add_argument("transcript")
    parser.add_argument("--words-per-group", type=int, required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--vad")
    args = parser.parse_args(argv)
    try:
        if args.words_per_group < 1:
            raise Failure("จำนวนคำต่อซับต้องมากกว่า 0", "--words-per-group must be at least 1")
        groups = segment(read_words(args.transcript), args.words_per_group, read_silences(args.vad))
        write_atomically(args.output, {"groups": groups})
    except Failure as failure:
        print(json.dumps({"message_th": failure.message_th, "message": failure.message}, ensure_ascii=False))
        return 1
    except OSError as error:
        print(json.dumps({"message_th": "เขียนไฟล์ซับไม่ได้", "message": str(error)}, ensure_ascii=False))
        return 1
    print(json.dumps({"ok": True, "groups": len(groups)}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
