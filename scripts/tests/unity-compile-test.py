#!/usr/bin/env python3
"""The batch compiler's launcher on small batches: sources that clash are compiled in parts joined into the
one object the build expects; a source with an error of its own fails the batch with that source's error; a
batch that failed for a moment (the compiler killed, a full disk) still ends, with the object when its
source then compiles, even when it holds a single source; a batch it cannot read fails at once."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent.parent / "cmake" / "unity-compile.sh"
COMPILER = shutil.which("c++") or shutil.which("g++")

# Fails its first call (the marker file is there), then hands every call to the real compiler.
FLAKY = """#!/usr/bin/env bash
if [ -e "$FLAKY_MARKER" ]; then rm -f "$FLAKY_MARKER"; echo "c++: fatal error: Killed signal" >&2; exit 1; fi
exec "$@"
"""


@unittest.skipIf(COMPILER is None, "no C++ compiler")
class UnityCompile(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.flaky = self.folder / "flaky.sh"
        self.flaky.write_text(FLAKY)
        self.flaky.chmod(self.flaky.stat().st_mode | stat.S_IEXEC)
        (self.folder / "Unity").mkdir()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def source(self, name, text):
        path = self.folder / name
        path.write_text(text)
        return path

    def compile(self, sources, unit_text=None, fail_first=False):
        unit = self.folder / "Unity" / "unity_0_cxx.cxx"
        unit.write_text(unit_text if unit_text is not None else
                        "/* generated */\n\n" + "".join(f'#include "{s}"\n' for s in sources))
        out = self.folder / "unity.o"
        out.unlink(missing_ok=True)
        env = dict(os.environ)
        launcher = []
        if fail_first:
            marker = self.folder / "fail-once"
            marker.write_text("")
            env["FLAKY_MARKER"] = str(marker)
            launcher = [str(self.flaky)]
        command = ["bash", str(SCRIPT), *launcher, COMPILER, "-std=c++20", "-MD", "-MF",
                   str(self.folder / "unity.d"), "-o", str(out), "-c", str(unit)]
        run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=60)
        return run, out

    def symbols(self, obj):
        return subprocess.run(["nm", "-C", str(obj)], capture_output=True, text=True, check=True).stdout

    def test_clashing_sources_are_joined_into_the_expected_object(self):
        first = self.source("First.cpp", "namespace { int Helper() { return 1; } }\nint First() { return Helper(); }\n")
        second = self.source("Second.cpp", "namespace { int Helper() { return 2; } }\nint Second() { return Helper(); }\n")
        run, out = self.compile([first, second])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("clash", run.stderr)
        names = self.symbols(out)
        self.assertIn("First()", names)
        self.assertIn("Second()", names)
        depfile = (self.folder / "unity.d").read_text()
        self.assertIn(str(first), depfile)
        self.assertIn(str(second), depfile)

    def test_an_error_of_one_source_fails_with_that_sources_message(self):
        good = self.source("Good.cpp", "int Good() { return 1; }\n")
        bad = self.source("Bad.cpp", "int Bad() { return undeclared; }\n")
        run, out = self.compile([good, bad])
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("Bad.cpp", run.stderr)
        self.assertIn("undeclared", run.stderr)
        self.assertNotIn("File name too long", run.stderr)

    def test_a_batch_that_failed_for_a_moment_ends_with_its_object(self):
        one = self.source("One.cpp", "int One() { return 1; }\n")
        two = self.source("Two.cpp", "int Two() { return 2; }\n")
        for sources in ([one], [one, two]):
            with self.subTest(sources=len(sources)):
                run, out = self.compile(sources, fail_first=True)
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                self.assertNotIn("File name too long", run.stderr)
                names = self.symbols(out)
                for name in ("One()", "Two()")[:len(sources)]:
                    self.assertIn(name, names)

    def test_a_failed_batch_that_names_no_source_fails_at_once(self):
        run, out = self.compile([], unit_text="this is not C++\n")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("names no source", run.stderr)
        self.assertFalse(out.exists())


if __name__ == "__main__":
    unittest.main()
