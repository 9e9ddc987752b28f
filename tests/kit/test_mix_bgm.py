import unittest

from kit_support import KitTestCase

MEASURE = "do40-clean-cut/scripts/mix_bgm.py"


class MixBGMMeasure(KitTestCase):
    def test_measures_loudness_silence_and_refuses_what_it_cannot_read(self):
        tone = self.path("tone.wav")
        quiet = self.path("quiet.wav")
        picture = self.path("picture.mp4")
        self.ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=2:sample_rate=48000", tone)
        self.ffmpeg("-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "1", quiet)
        self.ffmpeg("-f", "lavfi", "-i", "color=c=black:s=32x32:d=1", "-c:v", "libx264", picture)

        status, answer, out = self.skill(MEASURE, "measure", tone)
        self.assertEqual(status, 0, out)
        self.assertEqual(set(answer), {"I_lufs", "TP_dbtp"})
        self.assertTrue(-25 < answer["I_lufs"] < -10, answer)
        self.assertTrue(answer["TP_dbtp"] <= 0, answer)

        status, answer, out = self.skill(MEASURE, "measure", quiet)
        self.assertEqual((status, answer), (0, {"I_lufs": -120.0, "TP_dbtp": -120.0}), out)

        status, answer, _ = self.skill(MEASURE, "measure", picture)
        self.assertEqual(status, 1)
        self.assertIn("ไม่มีเสียง", answer["message_th"])

    def test_only_regular_files_reach_ffmpeg(self):
        for name in ("http://127.0.0.1:9/x.wav", "concat:a.wav|b.wav", "subfile,,start,0,end,10,,:x.wav",
                     self.path("missing.wav"), self.dir):
            status, answer, _ = self.skill(MEASURE, "measure", name)
            self.assertEqual(status, 1, name)
            self.assertIn("message_th", answer)


if __name__ == "__main__":
    unittest.main()
