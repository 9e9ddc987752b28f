import os
import subprocess
import unittest

from kit_support import KitTestCase

MASTER = "ruzar-clean-cut/master_truepeak.py"


class MasterTruePeak(KitTestCase):
    def test_pink_noise_is_mastered_in_place(self):
        clip = self.path("pink.mp4")
        self.ffmpeg("-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.05:duration=4:sample_rate=44100:seed=7",
                    "-f", "lavfi", "-i", "color=c=black:s=32x32:d=4", "-shortest", "-c:v", "libx264",
                    "-c:a", "aac", clip)
        status, answer, out = self.house(MASTER, clip, "-o", clip)
        self.assertEqual(status, 0, out)
        self.assertTrue(answer["ok"], answer)
        self.assertAlmostEqual(answer["final"]["I_lufs"], -14.0, delta=1.0)
        self.assertLessEqual(answer["final"]["TP_dbtp"], -1.0)
        streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,sample_rate",
                                  "-of", "csv=p=0", clip], capture_output=True, text=True, check=True).stdout
        self.assertIn("video", streams)
        self.assertIn("audio,44100", streams)
        self.assertEqual(sorted(os.listdir(self.dir)), ["kit", "pink.mp4"])

    def test_failures_leave_the_output_alone(self):
        out = self.path("out.mp4")
        with open(out, "w") as handle:
            handle.write("keep")
        status, answer, _ = self.house(MASTER, "concat:" + out, "-o", out)
        self.assertEqual(status, 1)
        self.assertIn("message_th", answer)
        with open(out) as handle:
            self.assertEqual(handle.read(), "keep")


if __name__ == "__main__":
    unittest.main()
