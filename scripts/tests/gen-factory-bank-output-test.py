#!/usr/bin/env python3
"""The factory bank generator empties its output folder before it writes the bank: it refuses a
folder that holds one of its inputs or anything but an earlier run's bank folders, and leaves it as
it was; an earlier bank it replaces."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "tools" / "gen_factory_bank.py"
DESCRIPTION = ROOT / "resources" / "Tarsel3.xml"
BANK = "bank: Test Bank\ndesigner: Tester\nbase:\nVOLUME_VCA1 = 0.6\nsound: Plain\ntype: Keys\n"
# Stands in for tarsel_preset_writer: writes its first argument.
WRITER = "#!/bin/sh\necho preset > \"$1\"\n"


class FactoryBankOutput(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.source = self.folder / "FactoryBank.txt"
        self.source.write_text(BANK)
        self.writer = self.folder / "writer.sh"
        self.writer.write_text(WRITER)
        self.writer.chmod(0o755)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def generate(self, output):
        return subprocess.run([sys.executable, str(SCRIPT), str(self.source), str(DESCRIPTION), str(self.writer),
                               str(output)], capture_output=True, text=True)

    def test_a_folder_holding_an_input_or_files_of_its_own_is_refused_and_left_alone(self):
        mine = self.folder / "mine"
        (mine / "notes").mkdir(parents=True)
        (mine / "todo.txt").write_text("mine")
        (mine / "notes" / "idea.txt").write_text("mine too")
        for output, said in [(self.folder, "an input of this run"), (mine, "which no earlier run wrote"),
                             (self.source, "an input of this run")]:
            with self.subTest(str(output)):
                done = self.generate(output)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(said, done.stderr)
        self.assertEqual(self.source.read_text(), BANK)
        self.assertEqual((mine / "todo.txt").read_text(), "mine")

    def test_an_earlier_bank_is_replaced(self):
        output = self.folder / "out"
        self.assertEqual(self.generate(output).returncode, 0)
        (output / "Test Bank" / "Removed Sound").write_text("preset")
        done = self.generate(output)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(p.name for p in (output / "Test Bank").iterdir()), ["Plain"])


if __name__ == "__main__":
    unittest.main()
