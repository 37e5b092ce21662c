#!/usr/bin/env python3
"""The walk's held note in Ardour, on both faces of the built bundle, with Ardour connecting no new
track to its master bus. Ardour makes that connection later, on a thread of its own; a session the
walk saved before the thread ran kept a track that reached nothing, and its export was silent
("118.23 Hz at level 0.0000"), which looked like an instrument that renders nothing under load.
Made to connect nothing, Ardour saves such a session every time: the walk must route the track
itself and still measure the note."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent
WALK = SCRIPTS / "ardour-editor-check.sh"


class HeldNote(unittest.TestCase):
    def test_a_track_ardour_left_unconnected_still_sounds_in_the_export(self):
        build = Path(sys.argv[1]).resolve()
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ, TARSEL_WALK_ONLY="held-note", TARSEL_WALK_FACES="vst3 vst2",
                       TARSEL_WALK_ARDOUR_CONNECTS="nothing")
            done = subprocess.run(["bash", str(WALK), str(build), out], env=env, capture_output=True, text=True)
        verdicts = [line for line in done.stdout.splitlines() if " held-note " in line]
        self.assertEqual([line.split()[:2] for line in verdicts], [["PASS", "vst3"], ["PASS", "vst2"]],
                         done.stdout + done.stderr)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
