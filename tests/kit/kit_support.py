"""Shared set-up of the kit script tests: a kit root whose skills are the
source tree's, the app's script folder, and tiny generated media."""

import json
import os
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
HOUSE = os.path.join(SOURCE, "kit", "house")
SKILLS = os.path.join(SOURCE, "kit", "skills")
PYTHON = "/usr/bin/python3"


class KitTestCase(unittest.TestCase):
    def setUp(self):
        self._temp = tempfile.TemporaryDirectory()
        self.dir = self._temp.name
        self.kit = os.path.join(self.dir, "kit")
        os.makedirs(os.path.join(self.kit, ".agents"))
        os.symlink(SKILLS, os.path.join(self.kit, ".agents", "skills"))

    def tearDown(self):
        self._temp.cleanup()

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def run_script(self, argv):
        """Runs PYTHON with argv; gives (status, last stdout line as JSON or None, stdout)."""
        result = subprocess.run([PYTHON] + argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=600, check=False)
        lines = [line for line in result.stdout.splitlines() if line.strip()]
        last = None
        if lines:
            try:
                last = json.loads(lines[-1])
            except ValueError:
                pass
        return result.returncode, last, result.stdout + result.stderr

    def house(self, name, *args):
        return self.run_script([os.path.join(HOUSE, "run_house.py"), "--kit", self.kit, name] + list(args))

    def skill(self, path, *args):
        return self.run_script([os.path.join(self.kit, ".agents", "skills", path)] + list(args))

    def ffmpeg(self, *args):
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y"] + list(args), check=True, timeout=300)
