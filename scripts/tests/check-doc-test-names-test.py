#!/usr/bin/env python3
"""The docs' test-name check on a small document and list: every form a document cites a test in is
held to the list, a name the list lacks fails with its line, and what is no test name passes by."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-doc-test-names.py"
TESTS = """FactoryBankOnInstrumentTest.EverySoundIsHeardUnclippedAndNoTwoSoundAlike
SlotBindingTest.BindsItsSlot
Vst3BrowserHost.AWalkThroughTheEditorShowsEveryPage
Vst3EditorHost.TheEditorOpensAtItsDeclaredSize
Prefix/ValueCurveBits.HoldsItsDigest/3
scripts_TheWidgetLibraryKeepsItsFloors
WakeBellTest.AClosedEditorLeavesNothingTickingAndAnIdleOneWakesSeldom
"""
CITING = """# Notes

```sh
ctest --test-dir build -R 'SlotBindingTest\\.' --output-on-failure
```

`FactoryBankOnInstrumentTest.EverySoundIsHeardUnclippedAndNoTwoSoundAlike` and `FactoryBankOnInstrumentTest`
hold the bank; `Vst3BrowserHost.AWalkThroughTheEditor…` walks it, `ValueCurveBits.*` holds the curves, and
`scripts_TheWidgetLibraryKeepsItsFloors` the floors. Screenshots: `xvfb-run a.out
--gtest_filter='*TheEditorOpensAtItsDeclaredSize*'`; one test: `--gtest_filter=Suite.Name`.
`AClosedEditorLeavesNothingTickingAndAnIdleOneWakesSeldom` counts the timers; the suites `SlotBindingTest` and
`ValueCurveBits` bind and curve. Not tests:
`FactoryBankTest.cpp`, `BaseController::SetParamValue`, `BM_EditorIdleCpu`, `Tarsel3.xml`, `COMMAND`,
`tarsel_bench --benchmark_filter=NoSuchTest.Thing`, `LoadShippedValidationPersonNames`.
"""


class DocTestNameCheck(unittest.TestCase):
    def run_check(self, document):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "tests.txt").write_text(TESTS)
            (Path(folder) / "DOC.md").write_text(document)
            done = subprocess.run([sys.executable, str(SCRIPT), "--tests", str(Path(folder) / "tests.txt"),
                                   str(Path(folder) / "DOC.md")], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_every_form_of_citation_is_found_in_the_list(self):
        status, out = self.run_check(CITING)
        self.assertEqual(status, 0, out)
        self.assertIn("10 test names cited, 0 missing", out)

    def test_a_name_the_list_lacks_fails_with_its_line(self):
        wrong = [
            ("`FactoryBankTest` loads every sound", "FactoryBankTest"),
            ("`SlotBindingTest.NoSuchCase`", "SlotBindingTest.NoSuchCase"),
            ("`Vst3BrowserHost.NoWalk…`", "Vst3BrowserHost.NoWalk"),
            ("`--gtest_filter='*NoSuchPart*'`", "*NoSuchPart*"),
            ("`scripts_NoSuchScriptTest`", "scripts_NoSuchScriptTest"),
            ("`AnEditorThatNeverOpensKeepsAllOfItsTimersAsleep`", "AnEditorThatNeverOpensKeepsAllOfItsTimersAsleep"),
            ("```\nctest -R 'NoSuchSuite\\.'\n```", "NoSuchSuite"),
            ("the suites `ValueCurveBits` and\n`CurveDigests` hold them", "CurveDigests"),
        ]
        for line, name in wrong:
            with self.subTest(name):
                document = CITING + "\n" + line + "\n"
                status, out = self.run_check(document)
                self.assertEqual(status, 1, out)
                at = document[:document.index(name, len(CITING))].count("\n") + 1
                self.assertIn("DOC.md:%d: %s names no test" % (at, name), out)
                self.assertIn("1 missing", out)


if __name__ == "__main__":
    unittest.main()
