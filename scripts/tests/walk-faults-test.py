#!/usr/bin/env python3
"""The Ardour walk against faults planted in copies of the built bundle, or in the state a session
saved: each is one a musician would meet (a Tours button that does nothing, a filter row of the
browser showing nothing, an editor description naming a component it lacks, a browser page
emptied, MIDI learn that never completes in Ardour, a restore that drops a value the musician
edited), and each must fail the walk with a message that names it. Every fault is walked on the
VST3 face, by the part of the walk that meets it.

Usage: walk-faults-test.py BUILD (the folder holding Tarsel3.vst3) [unittest arguments]."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent
WALK = SCRIPTS / "ardour-editor-check.sh"
BUILD = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else SCRIPTS.parent / "build"
GUI = "Contents/Resources/Tarsel3_gui.xml"
MODULE = "Contents/x86_64-linux/Tarsel3.so"


def edit_description(old, new):
    def plant(bundle):
        path = bundle / GUI
        text = path.read_text()
        if old not in text:
            raise AssertionError(f"the description no longer holds {old!r}: the fault needs a new place")
        path.write_text(text.replace(old, new, 1))
    return plant


def silence_function(symbol):
    """The module's function returns at once (its first byte a ret): the code after it never runs."""
    def plant(bundle):
        module = bundle / MODULE
        listing = subprocess.run(["nm", str(module)], capture_output=True, text=True, check=True).stdout
        address = next((int(line.split()[0], 16) for line in listing.splitlines() if line.endswith(" " + symbol)), None)
        if address is None:
            raise AssertionError(f"the module has no symbol {symbol}: the fault needs a new place")
        sections = subprocess.run(["readelf", "-SW", str(module)], capture_output=True, text=True, check=True).stdout
        start, offset = next((int(m.group(1), 16), int(m.group(2), 16)) for m in
                             re.finditer(r"\]\s+\.text\s+PROGBITS\s+([0-9a-f]+)\s+([0-9a-f]+)", sections))
        with open(module, "r+b") as file:
            file.seek(address - start + offset)
            file.write(b"\xc3")
    return plant


def leave_bundle(bundle):
    """The bundle as built: the fault is the walk's to plant (TARSEL_WALK_BREAK)."""


# What is planted, the part of the walk that meets it, the check that must fail and what its
# message must say, and what the walk is asked to break itself (the state it saves).
FAULTS = [
    ("the Tours button wired to a hidden button instead of the Tours list",
     edit_description('<connect src="Tours_Button" signal="MouseUpVoid" slot="OpenOrCloseVoid" dest="Tours Panel"/>',
                      '<connect src="Tours_Button" signal="MouseUpVoid" slot="OpenOrCloseVoid" dest="ShowHistory"/>'),
     "tours", "tour", "the Tours button showed no panel"),
    ("the Types row's items drawn in a transparent colour",
     edit_description('<smartfilledtypes title="Types Filter" x="96" y="108" w="1100" h="54" item-h="24" '
                      'text-color="FFCFD8DC" text-fontsize="13" item-bg-color="FF3A4048"',
                      '<smartfilledtypes title="Types Filter" x="96" y="108" w="1100" h="54" item-h="24" '
                      'text-color="00000000" text-fontsize="13" item-bg-color="00000000"'),
     "editor", "browser", "the Types row shows 0 types"),
    ("a connection to a component the description lacks",
     edit_description('slot="OpenOrCloseVoid" dest="Tours Panel"/>', 'slot="OpenOrCloseVoid" dest="Tours Panel Gone"/>'),
     "editor", "editor-opens", "the editor opened under the message \"Error on GUI loading"),
    ("the Types row given no height, which empties the browser page under it",
     edit_description('<smartfilledtypes title="Types Filter" x="96" y="108" w="1100" h="54"',
                      '<smartfilledtypes title="Types Filter" x="96" y="108" w="1100" h="0"'),
     "editor", "browser", "the Browser page is empty under its search bar and filter labels"),
    ("the audio thread never telling what it heard while learning",
     silence_function("_ZN7Norvane10WrapperLib14MidiLearnWatch5HeardEii"),
     "learn", "learn", "MIDI learn did not complete"),
    ("a restore that drops the musician's drag of Filter 1 Cutoff (the saved state keeps the file's value)",
     leave_bundle, "restore", "restore-heard", "after the session was reopened", "restore"),
]


class PlantedFaults(unittest.TestCase):
    def test_each_planted_fault_fails_the_walk_naming_it(self):
        bundle = BUILD / "Tarsel3.vst3"
        self.assertTrue(bundle.is_dir(), f"no bundle at {bundle}")
        for what, plant, part, check, said, *walk_break in FAULTS:
            with self.subTest(fault=what), tempfile.TemporaryDirectory() as folder:
                copy = Path(folder) / "build" / "Tarsel3.vst3"
                shutil.copytree(bundle, copy, symlinks=True)
                plant(copy)
                env = dict(os.environ, TARSEL_WALK_ONLY=part, TARSEL_WALK_FACES="vst3",
                           TARSEL_WALK_BREAK=walk_break[0] if walk_break else "")
                done = subprocess.run(["bash", str(WALK), str(copy.parent), str(Path(folder) / "out")], env=env,
                                      capture_output=True, text=True)
                shown = f"{what}:\n{done.stdout}{done.stderr}"
                self.assertEqual(done.returncode, 1, shown)
                verdicts = [line for line in done.stdout.splitlines() if re.match(rf"FAIL\s+vst3\s+{re.escape(check)}\s", line)]
                self.assertTrue(verdicts, shown)
                self.assertIn(said, " ".join(verdicts), shown)
                print(f"\n{what}:", *verdicts, sep="\n  ")


if __name__ == "__main__":
    unittest.main()
