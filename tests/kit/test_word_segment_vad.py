import json
import unittest

from kit_support import KitTestCase

SEGMENT = "ruzar-transcribe/word_segment_vad.py"


def word(text, start, end, kind="word"):
    return {"text": text, "start": start, "end": end, "type": kind}


class WordSegmentVAD(KitTestCase):
    def segment(self, words, per_group, silences=None):
        transcript = self.path("t.json")
        with open(transcript, "w", encoding="utf-8") as handle:
            json.dump({"words": words}, handle, ensure_ascii=False)
        args = [transcript, "--words-per-group", str(per_group), "--output", self.path("out", "words.json")]
        if silences is not None:
            with open(self.path("vad.json"), "w") as handle:
                json.dump({"silences": silences}, handle)
            args += ["--vad", self.path("vad.json")]
        status, answer, out = self.house(SEGMENT, *args)
        self.assertEqual(status, 0, out)
        with open(self.path("out", "words.json"), encoding="utf-8") as handle:
            groups = json.load(handle)["groups"]
        self.assertEqual(answer, {"ok": True, "groups": len(groups)})
        return groups

    def texts(self, groups):
        return [group["text"] for group in groups]

    def test_breaks(self):
        cases = [
            ("AtTheWordCount", [word("a", 0, .2), word("b", .2, .4), word("c", .4, .6)], 2, None, ["ab", "c"]),
            ("AtAPause", [word("a", 0, .2), word("b", .55, .7), word("c", .7, .9)], 5, None, ["a", "bc"]),
            ("ShortGapKeeps", [word("a", 0, .2), word("b", .5, .7)], 5, None, ["ab"]),
            ("AtASilence", [word("a", 0, .2), word("b", .3, .4)], 5, [{"start": .2, "end": .3}], ["a", "b"]),
            ("AfterPunctuation", [word("Hi.", 0, .2), word(" ", .2, .2, "spacing"), word("Yes", .2, .4)], 5,
             None, ["Hi.", "Yes"]),
        ]
        for name, words, per_group, silences, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.texts(self.segment(words, per_group, silences)), expected)

    def test_group_text_is_the_join_of_its_tokens(self):
        words = [word("สวัสดี", 0, .4), word("ครับ", .4, .6), word("hello", .6, .8), word(" ", .8, .8, "spacing"),
                 word("world", .8, 1.0), word("ทำ", 1.0, 1.2)]
        groups = self.segment(words, 10)
        self.assertEqual(len(groups), 1)
        group = groups[0]
        self.assertEqual(group["text"], "".join(token["text"] for token in group["tokens"]))
        self.assertEqual(group["text"], "สวัสดีครับhello worldทำ")
        self.assertEqual([(t["char_start"], t["char_end"]) for t in group["tokens"]],
                         [(0, 4), (4, 7), (7, 13), (13, 18), (18, 19)])
        self.assertEqual((group["start"], group["end"]), (0, 1.2))

    def test_a_transcript_without_words_fails(self):
        with open(self.path("t.json"), "w") as handle:
            handle.write("{}")
        status, answer, _ = self.house(SEGMENT, self.path("t.json"), "--words-per-group", "3", "--output",
                                       self.path("w.json"))
        self.assertEqual(status, 1)
        self.assertIn("message_th", answer)


if __name__ == "__main__":
    unittest.main()
