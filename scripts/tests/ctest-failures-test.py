#!/usr/bin/env python3
"""The failure summary on a small ctest log: a failed entry is named with its GoogleTest failures and
their explanations, a timed-out one with its last lines, and a passing or skipped entry not at all."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "ctest-failures.py"


def entry(number, name, output, verdict):
    return (f"{number}/4 Testing: {name}\n{number}/4 Test: {name}\nCommand: \"/bin/{name}\"\nOutput:\n"
            f"{'-' * 58}\n{output}\n<end of output>\nTest time =   0.43 sec\n{'-' * 58}\n{verdict}\n"
            f"\"{name}\" end time: Jan 02 18:03 UTC\n{'-' * 58}\n\n")


LOG = ("Start testing: Jan 02 18:03 UTC\n" + "-" * 58 + "\n"
       + entry(1, "quiet_tests", "[ RUN      ] A.B\n[       OK ] A.B (1 ms)", "Test Passed.")
       + entry(2, "ui_tests", "[ RUN      ] Widget.Paints\n[       OK ] Widget.Paints (2 ms)\n"
               "[ RUN      ] Widget.Toggles\n/src/WidgetTest.cpp:12: Failure\nExpected equality of these values:\n"
               "  item.IsOn()\n    Which is: true\n  false\n[  FAILED  ] Widget.Toggles (3 ms)\n"
               "[ RUN      ] Widget.Other\n[       OK ] Widget.Other (1 ms)", "Test Failed.")
       + entry(3, "slow_tests", "waiting until the editor draws\nwaiting until the save dialog shows",
               "Test Failed.\nTimeout")
       + entry(4, "skipped_tests", "[  SKIPPED ] C.D", "Test Skipped."))


class CtestFailures(unittest.TestCase):
    def summary(self, log):
        with tempfile.TemporaryDirectory() as folder:
            logs = Path(folder, "Testing", "Temporary")
            logs.mkdir(parents=True)
            (logs / "LastTest.log").write_text(log)
            return subprocess.run([sys.executable, str(SCRIPT), folder], capture_output=True, text=True,
                                  check=True).stdout

    def test_names_each_failed_entry_with_its_failures(self):
        out = self.summary(LOG)
        self.assertIn("== failed: ui_tests", out)
        self.assertIn("/src/WidgetTest.cpp:12: Failure\nExpected equality of these values:\n  item.IsOn()", out)
        self.assertIn("[  FAILED  ] Widget.Toggles", out)
        self.assertNotIn("Widget.Other", out, "a failure's block ends where the next test starts")
        self.assertIn("== failed: slow_tests", out)
        self.assertIn("waiting until the save dialog shows", out, "without a failure block the last lines show")
        self.assertNotIn("quiet_tests", out)
        self.assertNotIn("skipped_tests", out)

    def test_a_run_without_failures_prints_nothing(self):
        self.assertEqual(self.summary(LOG.split("2/4 Testing")[0]), "")


if __name__ == "__main__":
    unittest.main()
