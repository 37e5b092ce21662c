#!/usr/bin/env python3
"""The compile-alone check on a small checkout whose batch hides a missing include: checked whole, it fails
on the source that compiles only after its neighbour and on the header that needs an include in front of
it; checked since a base, it looks at the files changed since then only (a new file that uses what it does
not include fails), and at the unchanged sources that include a changed header (a header that stops
including what they use through it fails them); a changed header it cannot place fails unless its skip list
says why; a base the clone does not hold is refused, and a build without batches has nothing to check."""
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-compiles-alone.py"
COMPILER = shutil.which("c++") or shutil.which("g++")

FILES = {
    "src/Value.h": "#pragma once\nstruct Value\n{\n    int v;\n};\n",
    "src/First.cpp": '#include "Value.h"\nint First() { return Value{1}.v; }\n',
    # Compiles in the batch after First.cpp only.
    "src/Second.cpp": "int Second() { return Value{2}.v; }\n",
    # Needs Value.h in front of it.
    "src/Loose.h": "#pragma once\ninline Value Make() { return {3}; }\n",
    "src/Tight.h": '#pragma once\n#include "Value.h"\ninline Value MakeTight() { return {4}; }\n',
}


@unittest.skipIf(COMPILER is None, "no C++ compiler")
class CompilesAlone(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        for name, text in FILES.items():
            (self.folder / name).parent.mkdir(parents=True, exist_ok=True)
            (self.folder / name).write_text(text)
        (self.folder / "scripts").mkdir()
        self.git("init", "-q")
        self.git("add", ".")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "base")
        self.base = self.git("rev-parse", "HEAD").strip()
        (self.folder / "scripts" / "compiles-alone.base").write_text(self.base + "\n# the base\n")
        self.batch(["src/First.cpp", "src/Second.cpp"])

    def tearDown(self):
        shutil.rmtree(self.folder)

    def git(self, *arguments):
        return subprocess.run(["git", "-C", str(self.folder), *arguments], capture_output=True, text=True,
                              check=True).stdout

    def batch(self, sources, batched=True):
        """The build's compile commands: the sources in one batch, or each alone."""
        build = self.folder / "build"
        (build / "Unity").mkdir(parents=True, exist_ok=True)
        unit = build / "Unity" / "unity_0_cxx.cxx"
        unit.write_text("".join(f'#include "{self.folder / source}"\n' for source in sources))
        command = f"{COMPILER} -std=c++20 -I{self.folder / 'src'} -o unity.o -c "
        entries = ([{"directory": str(build), "command": command + str(unit), "file": str(unit)}] if batched else
                   [{"directory": str(build), "command": command + str(self.folder / source),
                     "file": str(self.folder / source)} for source in sources])
        (build / "compile_commands.json").write_text(json.dumps(entries))

    def run_check(self, *arguments):
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(self.folder), *arguments],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def rebase(self, files):
        """These files join the checkout, and a new base vouches for them."""
        for name, text in files.items():
            (self.folder / name).parent.mkdir(parents=True, exist_ok=True)
            (self.folder / name).write_text(text)
        self.git("add", *files)
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "more")
        (self.folder / "scripts" / "compiles-alone.base").write_text(self.git("rev-parse", "HEAD"))

    def test_a_whole_check_fails_on_what_compiles_only_in_its_batch(self):
        code, out = self.run_check("--all")
        self.assertEqual(code, 1, out)
        failed = [line.split()[0] for line in out.splitlines() if line.endswith("does not compile alone:")]
        self.assertEqual(failed, ["src/Second.cpp", "src/Loose.h"], out)
        self.assertIn("2 batched sources and 3 headers checked, 2 failed", out)

    def test_a_check_since_the_base_looks_at_the_changed_files_only(self):
        # Nothing changed: what the base vouches for is not compiled again.
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("0 batched sources and 0 headers checked, 0 failed", out)
        # An edited source that includes what it uses passes; a new one that does not fails.
        (self.folder / "src" / "First.cpp").write_text(FILES["src/First.cpp"] + "int Other() { return 0; }\n")
        (self.folder / "src" / "Third.cpp").write_text("int Third() { return Value{5}.v; }\n")
        self.batch(["src/First.cpp", "src/Second.cpp", "src/Third.cpp"])
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("src/Third.cpp does not compile alone", out)
        self.assertNotIn("src/Second.cpp", out)
        self.assertIn("2 batched sources and 0 headers checked, 1 failed", out)

    def test_an_unchanged_source_is_checked_again_when_a_header_it_includes_changes(self):
        # At the base each compiles alone: Near.cpp uses Value through Holder.h, Far.cpp through Outer.h too.
        self.rebase({
            "src/Holder.h": '#pragma once\n#include "Value.h"\nstruct Holder\n{\n    Value value;\n};\n',
            "src/Outer.h": '#pragma once\n#include "Holder.h"\n',
            "src/Near.cpp": '#include "Holder.h"\nint Near() { return Value{6}.v; }\n',
            "src/Far.cpp": '#include "Outer.h"\nint Far() { return Value{7}.v; }\n',
            "src/Apart.cpp": '#include "Tight.h"\nint Apart() { return MakeTight().v; }\n',
        })
        self.batch(["src/First.cpp", "src/Second.cpp", "src/Near.cpp", "src/Far.cpp", "src/Apart.cpp"])
        # An edit that keeps every include line checks the header and its direct includer again.
        (self.folder / "src" / "Holder.h").write_text(
            '#pragma once\n#include "Value.h"\n// Holds one.\nstruct Holder\n{\n    Value value;\n};\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("1 batched sources and 1 headers checked, 0 failed, 1 of the sources unchanged but "
                      "including a changed header", out)
        # The header stops including Value.h: it compiles alone still, and its includers compile in the batch
        # (after First.cpp), but neither compiles alone. Sources that do not include it are not checked.
        (self.folder / "src" / "Holder.h").write_text("#pragma once\nstruct Holder\n{\n    int count;\n};\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        failed = [line.split()[0] for line in out.splitlines() if line.endswith("does not compile alone:")]
        self.assertEqual(failed, ["src/Far.cpp", "src/Near.cpp"], out)
        self.assertNotIn("Second.cpp", out)
        self.assertNotIn("Apart.cpp", out)
        self.assertIn("2 batched sources and 1 headers checked, 2 failed", out)

    def test_a_changed_header_the_check_cannot_place_fails_unless_skipped_with_why(self):
        # No compiled source stands near tools/: nothing says which include folders the header is compiled with.
        (self.folder / "tools").mkdir()
        (self.folder / "tools" / "Lone.h").write_text("#pragma once\nint Lone();\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("tools/Lone.h was not checked", out)
        self.assertIn("0 batched sources and 0 headers checked, 0 failed, 1 headers with no compiled source near "
                      "them", out)
        skip = self.folder / "scripts" / "compiles-alone.skip"
        skip.write_text("# Headers no compiled source stands near.\ntools/Lone.h  # read by a generator only\n")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("1 headers left out as scripts/compiles-alone.skip asks", out)
        # A header listed without why is refused, and so is the run.
        skip.write_text("tools/Lone.h\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("needs its reason", out)

    def test_a_base_the_clone_does_not_hold_is_refused(self):
        code, out = self.run_check("--base", "0123456789abcdef0123456789abcdef01234567")
        self.assertEqual(code, 1, out)
        self.assertIn("is not in this clone's history", out)

    def test_a_build_without_batches_has_nothing_to_check(self):
        self.batch(["src/First.cpp"], batched=False)
        code, out = self.run_check("--all")
        self.assertEqual(code, 0, out)
        self.assertIn("batches no source", out)


if __name__ == "__main__":
    unittest.main()
