#!/usr/bin/env python3
"""The editor description generator never writes over the description it reads, whatever name the
output is given (the same file, another path to it, a hard link)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "tools" / "gen_gui_description.py"
DESCRIPTION = ROOT / "resources" / "Tarsel3.xml"


class GuiDescriptionOutput(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.source = self.folder / "Tarsel3.xml"
        shutil.copyfile(DESCRIPTION, self.source)
        self.bytes = self.source.read_bytes()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_an_output_that_is_the_input_is_refused_and_the_input_kept(self):
        linked = self.folder / "linked.xml"
        os.link(self.source, linked)
        (self.folder / "sub").mkdir()
        for output in [self.source, self.folder / "sub" / ".." / "Tarsel3.xml", linked]:
            with self.subTest(str(output)):
                done = subprocess.run([sys.executable, str(SCRIPT), str(self.source), str(output)],
                                      capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("is the description read", done.stderr)
                self.assertEqual(self.source.read_bytes(), self.bytes)


if __name__ == "__main__":
    unittest.main()
