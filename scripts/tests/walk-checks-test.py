#!/usr/bin/env python3
"""The walk's readers and the validator's wrapper on small fixtures: a value written with an exponent
is read, a comparison of nothing is never taken for agreement, the MIDI assignments a state keeps are
read, what a screenshot shows is counted as a musician counts it, and a validator suite that runs
fewer tests than expected fails the wrapper even when every test it ran passed."""
import base64
import os
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent
STATE = SCRIPTS / "ardour-walk-state.py"
VALIDATE = SCRIPTS / "vst3-validate.sh"


def archive(values):
    body = " ".join(f"{len(name)} {name} {value}" for name, value in values)
    return f"22 serialization::archive 19 0 0 {len(values)} {body}".encode("latin1")


class ScratchCase(unittest.TestCase):
    """A scratch folder per test, and the walk's reader run on what the test wrote there."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def read(self, *args):
        return subprocess.run([sys.executable, str(STATE), *map(str, args)], capture_output=True, text=True,
                              check=True).stdout


class WalkState(ScratchCase):
    def state(self, *args):
        return self.read(*args).splitlines()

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

    def test_the_midi_assignments_a_state_keeps_are_read_and_a_state_without_them_has_none(self):
        config = ('<midiconfig><assignment controller="7" paramid="320" channel="0"/>'
                  '<assignment controller="20" paramid="2" channel="0"/></midiconfig>')
        name = "__STATE__RESERVED__MIDICONFIG"
        for kept, expected in ((f" {len(name)} {name} {len(config)} {config}", ["7 0 320", "20 0 2"]), ("", [])):
            with self.subTest(kept=bool(kept)):
                component = archive([("Gain", "0.5")]) + kept.encode("latin1")
                chunk = struct.pack("<QQ", len(component), 0) + component
                session = self.root / "session.ardour"
                session.write_text(f'<Session><Processor name="Tarsel3"><lxvst><chunk>'
                                   f'{base64.b64encode(chunk).decode()}</chunk></lxvst></Processor></Session>')
                self.assertEqual(self.state("midi", session), expected)

    def test_a_value_written_into_a_state_is_the_one_read_back_on_either_face(self):
        component = archive([("Gain", "0.5"), ("Cutoff", "0.25"), ("CutoffMod", "0.125")])
        controller = archive([("Cutoff", "0.25")])
        vst2 = struct.pack("<QQ", len(component), len(controller)) + component + controller
        # The SDK's preset container: its header, where its list of entries lies, the entries' data, the list.
        listing = (b"List" + struct.pack("<i", 2) + b"Comp" + struct.pack("<qq", 48, len(component)) +
                   b"Cont" + struct.pack("<qq", 48 + len(component), len(controller)))
        vst3 = b"VST3" + b"\0" * 36 + struct.pack("<q", 48 + len(component) + len(controller)) + component + \
            controller + listing
        for tag, chunk in (("lxvst", vst2), ("vst3", vst3)):
            with self.subTest(face=tag):
                session, out = self.root / "session.ardour", self.root / "set.ardour"
                session.write_text(f'<Session><Processor name="Tarsel3"><{tag}><chunk>{base64.b64encode(chunk).decode()}'
                                   f'</chunk></{tag}></Processor></Session>')
                self.read("set", session, "Cutoff", "0.75", out)
                self.assertEqual(self.state("values", out), ["Cutoff 0.750000", "CutoffMod 0.125000", "Gain 0.500000"])
                done = subprocess.run([sys.executable, str(STATE), "set", str(session), "Resonance", "0.5", str(out)],
                                      capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("the state holds no Resonance", done.stderr)

    def test_comparing_a_listing_with_an_empty_one_is_no_agreement(self):
        full, empty = self.root / "full.txt", self.root / "empty.txt"
        full.write_text("Gain 0.500000\n")
        empty.write_text("")
        self.assertEqual(self.state("compare", full, full)[-1], "0 of 1")
        for a, b in ((empty, empty), (full, empty), (empty, full)):
            self.assertEqual(self.state("compare", a, b)[-1], "nothing compared")


def write_png(path, width, height, fills):
    """An 8-bit RGB picture as the walk's screenshots are, its rows unfiltered: a dark ground with
    rectangles (x, y, w, h, (r, g, b)) painted in order."""
    pixels = [[(0x16, 0x18, 0x1C)] * width for _ in range(height)]
    for x, y, w, h, colour in fills:
        for row in range(y, y + h):
            pixels[row][x:x + w] = [colour] * w
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


ITEM, ACTIVE, INK = (0x3A, 0x40, 0x48), (0x2F, 0x8F, 0xC0), (0xE6, 0xE6, 0xE6)


class WalkScreenReaders(ScratchCase):
    """What the walk reads off a screenshot, on pictures drawn here: a count that is off names a
    fault a musician does not see, or hides one that he does."""

    def state(self, *args):
        return self.read(*args).split()

    def test_items_are_counted_once_each_however_their_text_breaks_them_and_whatever_fills_the_region(self):
        picture = self.root / "items.png"
        # Three items with a word each (its letters cut the box's colour), the chosen one in its own
        # colour, and a grid of six items that fill most of their region, as Home's grids do.
        chips = [(10, 10, 60, 24, ITEM), (20, 18, 3, 9, INK), (30, 18, 3, 9, INK), (80, 10, 40, 24, ACTIVE),
                 (90, 18, 3, 9, INK), (130, 10, 50, 24, ITEM)]
        grid = [(10 + 62 * (i % 3), 60 + 30 * (i // 3), 60, 28, ITEM) for i in range(6)]
        write_png(picture, 200, 130, chips + grid + [(30, 70, 20, 9, INK)])
        self.assertEqual(self.state("count-boxes", picture, 0, 0, 200, 40, "3A4048", "2F8FC0"), ["3"])
        self.assertEqual(self.state("count-boxes", picture, 10, 60, 186, 58, "3A4048", "2F8FC0"), ["6"])
        # Items drawn transparent leave the ground alone: none.
        self.assertEqual(self.state("count-boxes", picture, 0, 0, 200, 40, "FF0000"), ["0"])

    def test_a_lists_rows_are_counted_by_row_whatever_gaps_their_letters_leave(self):
        picture = self.root / "list.png"
        # Four rows of 24 pixels; the second's text has a dot apart from its letters (an "i").
        write_png(picture, 100, 100, [(5, 8, 40, 9, INK), (5, 30, 3, 2, INK), (5, 34, 40, 8, INK),
                                      (5, 56, 40, 9, INK), (5, 80, 40, 9, INK)])
        self.assertEqual(self.state("rows", picture, 0, 0, 100, 96, 24), ["4"])
        self.assertEqual(self.state("rows", picture, 0, 0, 100, 48, 24), ["2"])

    def test_a_message_box_is_the_largest_of_its_colour_and_small_ones_are_none(self):
        picture = self.root / "message.png"
        panel = (0x2A, 0x2F, 0x36)
        write_png(picture, 600, 400, [(10, 10, 150, 60, panel), (150, 150, 420, 150, panel),
                                      (170, 170, 200, 12, INK), (450, 260, 100, 28, ITEM)])
        self.assertEqual(self.state("popup", picture, 0, 0, 600, 400, "2A2F36"), ["150", "150", "420", "150"])
        self.assertEqual(self.state("popup", picture, 0, 0, 300, 100, "2A2F36"), [])


    def test_a_controls_overlay_is_seen_on_the_controls_a_page_shows_and_not_under_a_panel_or_when_hidden(self):
        # A page at 0,20 of the view with four controls bound to a parameter: a knob, one held in a
        # box, one in a hidden box and one under the panel the walk opens over the page; and a label.
        gui = self.root / "gui.xml"
        gui.write_text('<gui><smartcomponent title="Page" x="0" y="20" w="300" h="180">'
                       '<softknob title="Knob A" param="A" x="10" y="10" w="40" h="40"/>'
                       '<smartcomponent title="Box" x="100" y="0" w="100" h="100">'
                       '<softknob title="Knob B" param="B" x="10" y="10" w="40" h="40"/></smartcomponent>'
                       '<smartcomponent title="Hidden" x="0" y="100" w="100" h="60" hide="1">'
                       '<softknob title="Knob C" param="C" x="10" y="10" w="40" h="40"/></smartcomponent>'
                       '<softknob title="Knob D" param="D" x="250" y="10" w="40" h="40"/>'
                       '<label title="Name" x="10" y="60" w="80" h="14"/></smartcomponent></gui>')
        knobs = [(x, 5 + 30, 40, 40, ITEM) for x in (15, 115, 255)]
        plain, marked = self.root / "plain.png", self.root / "marked.png"
        write_png(plain, 320, 220, knobs)
        violet = (0x6A, 0x3A, 0x9A)
        # The view at 5,5 of the screen. The overlay tints Knob A whole and Knob B's lower half
        # (over 4 of mean difference), and a dot the size of a cursor on the label.
        write_png(marked, 320, 220, knobs + [(15, 35, 40, 40, violet), (115, 55, 40, 20, violet),
                                             (20, 85, 4, 4, INK)])
        panel = ["240", "0", "80", "100"]
        self.assertEqual(self.read("overlaid", plain, marked, gui, "Page", 5, 5, *panel).splitlines(),
                         ["2 of 2", "Knob A", "Knob B"])
        self.assertEqual(self.read("overlaid", plain, plain, gui, "Page", 5, 5, *panel).splitlines(), ["0 of 2"])
        # Without the panel Knob D counts too (drawn alike on both: not shown).
        self.assertEqual(self.read("overlaid", plain, marked, gui, "Page", 5, 5).splitlines()[0], "2 of 3")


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
