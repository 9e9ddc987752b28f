import json
import os
import unittest

from kit_support import KitTestCase

ANALYZE = "do40-analyze/scripts/analyze_context.py"


class AnalyzeContext(KitTestCase):
    def analyze(self, *clips):
        return self.skill(ANALYZE, "--fast", "--no-understand", "--kit-root", self.kit, "--output-dir",
                          self.path("analyze"), "--clips", *clips)

    def transcript(self, name, words):
        os.makedirs(self.path("analyze", "transcripts"), exist_ok=True)
        with open(self.path("analyze", "transcripts", name + ".json"), "w", encoding="utf-8") as handle:
            json.dump({"words": words}, handle, ensure_ascii=False)

    def test_lengths_transcripts_and_silences(self):
        clip = self.path("talk.mp4")
        # 1 s of tone, 1 s of silence, 1 s of tone.
        self.ffmpeg("-f", "lavfi", "-i", "sine=frequency=300:duration=3:sample_rate=48000", "-f", "lavfi",
                    "-i", "color=c=gray:s=32x32:d=3", "-af", "volume=enable='between(t,1,2)':volume=0",
                    "-shortest", "-c:v", "libx264", "-c:a", "aac", clip)
        self.transcript("talk", [{"text": "สวัสดี", "start": 0.1, "end": 0.8},
                                 {"text": " ", "start": 0.8, "end": 0.8, "type": "spacing"},
                                 {"text": "ครับ", "start": 2.1, "end": 2.6}])
        status, answer, out = self.analyze(clip)
        self.assertEqual(status, 0, out)
        self.assertTrue(answer["ok"])
        with open(self.path("analyze", "context.json"), encoding="utf-8") as handle:
            context = json.load(handle)
        entry = context["per_clip"][0]
        self.assertEqual(entry["name"], "talk")
        self.assertAlmostEqual(entry["duration_ms"], 3000, delta=100)
        self.assertEqual(len(entry["silences"]), 1, entry)
        self.assertAlmostEqual(entry["silences"][0]["start_ms"], 1000, delta=150)
        self.assertEqual([w["text"] for w in context["transcript_words"]], ["สวัสดี", "ครับ"])
        self.assertEqual(context["transcript_words"][1]["start_ms"], 2100)
        for key in ("video_metadata", "frames", "take_comparison", "notes"):
            self.assertIn(key, context)

    def test_a_clip_without_transcript_is_a_transcription_failure(self):
        clip = self.path("quiet.mp4")
        self.ffmpeg("-f", "lavfi", "-i", "color=c=gray:s=32x32:d=1", "-c:v", "libx264", clip)
        status, answer, _ = self.analyze(clip)
        self.assertEqual(status, 3)
        self.assertIn("quota", answer["message"])
        self.assertFalse(os.path.exists(self.path("analyze", "context.json")))

    def test_names_that_are_not_files_are_refused(self):
        status, answer, _ = self.analyze("concat:" + self.path("a.mp4"))
        self.assertEqual(status, 1)
        self.assertIn("message_th", answer)


if __name__ == "__main__":
    unittest.main()
