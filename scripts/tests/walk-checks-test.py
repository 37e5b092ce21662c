#!/usr/bin/env python3
"""The walk's readers and the validator's wrapper on small fixtures: a value written with an exponent
is read, a comparison of nothing is never taken for agreement, and a validator suite that runs fewer
tests than expected fails the wrapper even when every test it ran passed."""
import base64
import os
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent
STATE = SCRIPTS / "ardour-walk-state.py"
VALIDATE = SCRIPTS / "vst3-validate.sh"


def archive(values):
    body = " ".join(f"{len(name)} {name} {value}" for name, value in values)
    return f"22 serialization::archive 19 0 0 {len(values)} {body}".encode("latin1")


class WalkState(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def state(self, *args):
        return subprocess.run([sys.executable, str(STATE), *map(str, args)], capture_output=True, text=True,
                              check=True).stdout.splitlines()

    def test_a_presets_values_written_with_an_exponent_are_read(self):
        preset = self.root / "preset"
        preset.write_bytes(archive([("Gain", "0.5"), ("Tiny", "1e-05"), ("Small", "2.5E-07"),
                                    ("Huge", "1.5e+20"), ("Negative", "-3.25e-3")]))
        self.assertEqual(self.state("preset", preset), [
            "Gain 0.500000", "Huge 150000000000000000000.000000", "Negative -0.003250", "Small 0.000000",
            "Tiny 0.000010"])

    def session(self, controls):
        # A VST2 session: the chunk is the component's archive and an empty controller's.
        component = archive([("Gain", "0.5"), ("Cutoff", "0.25")])
        chunk = struct.pack("<QQ", len(component), 0) + component
        rows = "".join(f'<Controllable name="{name}" parameter="{i}" value="{value}"/>'
                       for i, (name, value) in enumerate(controls))
        session = self.root / "session.ardour"
        session.write_text(f'<Session><Processor name="Tarsel3"><lxvst><chunk>{base64.b64encode(chunk).decode()}'
                           f'</chunk></lxvst>{rows}</Processor></Session>')
        bundle = self.root / "Tarsel3.vst3"
        (bundle / "Contents/Resources").mkdir(parents=True, exist_ok=True)
        (bundle / "Contents/Resources/Tarsel3.xml").write_text(
            '<root><param name="Gain" display_name="Main Gain"/><param name="Cutoff" display_name="Cutoff"/></root>')
        return session, bundle

    def test_host_values_are_counted_against_the_state_and_none_to_compare_is_no_agreement(self):
        session, bundle = self.session([("Main Gain", "0.5"), ("Cutoff", "0.75")])
        self.assertEqual(self.state("host", session, bundle)[-1], "1 of 2")
        session, bundle = self.session([("Main Gain", "0.5")])
        self.assertEqual(self.state("host", session, bundle)[-1], "0 of 1")
        # Controls under names the instrument does not use (a renamed parameter, another plug-in's).
        session, bundle = self.session([("Volume", "0.5")])
        self.assertEqual(self.state("host", session, bundle)[-1], "nothing compared")
        session, bundle = self.session([])
        self.assertEqual(self.state("host", session, bundle)[-1], "nothing compared")

    def test_fewer_host_values_compared_than_the_face_has_is_no_agreement(self):
        # One of the face's two values agrees and the other's control is named as the instrument does not
        # name it: the one agreeing value is no pass when the face has two.
        session, bundle = self.session([("Main Gain", "0.5"), ("Volume", "0.25")])
        self.assertEqual(self.state("host", session, bundle)[-1], "0 of 1")
        self.assertEqual(self.state("host", session, bundle, 2)[-1], "short: 1 of 2 compared (0 differ)")
        session, bundle = self.session([("Main Gain", "0.5"), ("Cutoff", "0.25")])
        self.assertEqual(self.state("host", session, bundle, 2)[-1], "0 of 2")

    def test_comparing_a_listing_with_an_empty_one_is_no_agreement(self):
        full, empty = self.root / "full.txt", self.root / "empty.txt"
        full.write_text("Gain 0.500000\n")
        empty.write_text("")
        self.assertEqual(self.state("compare", full, full)[-1], "0 of 1")
        for a, b in ((empty, empty), (full, empty), (empty, full)):
            self.assertEqual(self.state("compare", a, b)[-1], "nothing compared")


class ValidatorWrapper(unittest.TestCase):
    """A stand-in validator prints the verdicts given to it: the wrapper's count of them is what is tested."""

    def run_wrapper(self, default, extensive):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "Tarsel3.vst3").mkdir()
            fake = root / "validator"
            fake.write_text("#!/usr/bin/env bash\n"
                            f'n={default}; [ "$1" = -e ] && n={extensive}\n'
                            'for _ in $(seq 1 "$n"); do echo "[Succeeded]"; done\n'
                            'echo "Result: $n tests passed, 0 tests failed"\n')
            fake.chmod(fake.stat().st_mode | stat.S_IXUSR)
            done = subprocess.run(["bash", str(VALIDATE), str(fake), str(root / "Tarsel3.vst3")],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_every_expected_test_passing_passes(self):
        code, out = self.run_wrapper(47, 537)
        self.assertEqual(code, 0, out)
        self.assertIn("47 passed of 47 expected", out)
        self.assertIn("537 passed of 537 expected", out)

    def test_a_suite_that_ran_fewer_tests_fails(self):
        for default, extensive in ((46, 537), (47, 0), (0, 0)):
            with self.subTest(default=default, extensive=extensive):
                code, out = self.run_wrapper(default, extensive)
                self.assertEqual(code, 1, out)
                self.assertIn("expected", out)


if __name__ == "__main__":
    unittest.main()
