#!/usr/bin/env python3
"""Checks that every test the README and DEVELOPING.md cite exists in the built test list.

Usage: check-doc-test-names.py BUILD [DOC ...]
       check-doc-test-names.py --tests LIST_FILE [DOC ...]

BUILD is a configured and built build folder: its tests are what `ctest -N` lists there and what
each of its test programs lists (`--gtest_list_tests`: ctest runs some programs whole), plus every
test the CMake files declare by name (those that only some machines run). With --tests, LIST_FILE
holds one test name a line instead. The documents default to README.md and DEVELOPING.md.

A citation is, inside backticks or in a command of a fenced block: a full test name
(`Suite.Name`), a name cut short with "…" (`Suite.Name…`, any test it begins), a gtest filter
(`--gtest_filter='*Part*'`, `Suite.*`), a suite alone (a name ending in "Test" or "Tests", a name the prose
calls a suite — "the suites `A` and `B`" — or the `Suite\\.` of a ctest -R), a ctest name (`scripts_...`, `wrapperlib_...`), or a test's own name without its suite (a
name of seven or more capitalised words, which no class or function of the program has). File names
and benchmarks are no test names. Prints each citation that names no test, with its place, and exits
1 when there is one.
"""

import fnmatch
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FILE_SUFFIX = re.compile(r"\.(cpp|h|hpp|xml|png|txt|bin|md|py|sh|json|conf|vst3|so|nstr|pref|db3|mid|wav|cmake)\b")
FULL = re.compile(r"^(?:\w+/)?([A-Z]\w*)\.([A-Z]\w*|\*)(…|\.\.\.)?$")
SUITE = re.compile(r"^[A-Z]\w*Tests?$")
CTEST = re.compile(r"^[a-z][a-z0-9]*_[A-Z]\w*$")
SENTENCE = re.compile(r"^[A-Za-z0-9]*(?:[A-Z][a-z][A-Za-z0-9]*){7,}$")
# A suite named in prose whatever its name ends in: "the suite `ParameterTable`", "the suites `A`, `B` and `C`".
NAMED_SUITES = re.compile(r"\bsuites?\s+((?:`[A-Z]\w*`(?:\s*,\s*(?:and\s+)?|\s+and\s+)?)+)")
REGEX_SUITE = re.compile(r"-R\s+'?\^?([A-Z]\w*)\\\.")
FILTER = re.compile(r"--gtest_filter=['\"]?([^'\"\s]+)")


def gtest_list(program):
    """Suite.Name of every test a GoogleTest program holds: the programs ctest runs whole (the widget
    tests) list their tests only so."""
    listed = subprocess.run([str(program), "--gtest_list_tests"], capture_output=True, text=True, timeout=120)
    names = set()
    suite = None
    for line in listed.stdout.splitlines():
        if not line.startswith(" ") and line.rstrip().endswith("."):
            suite = line.split()[0]
        elif line.startswith("  ") and suite:
            names.add(suite + line.split()[0])
    return names


def built_tests(build):
    listed = subprocess.run(["ctest", "--test-dir", str(build), "-N"], capture_output=True, text=True, check=True)
    names = set(re.findall(r"Test\s+#\d+: (\S+)", listed.stdout))
    for program in sorted(Path(build).rglob("*_tests")):
        if program.is_file() and os.access(program, os.X_OK):
            names |= gtest_list(program)
    for cmake in ROOT.rglob("CMakeLists.txt"):
        if "build" not in cmake.relative_to(ROOT).parts[:1]:
            names |= set(re.findall(r"add_test\(NAME\s+(\S+)", cmake.read_text(encoding="utf-8")))
    return names


def spans(text):
    """(line, text) of each command line of a fenced block and each backtick span, which may run
    over a line's end."""
    prose = []
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            prose.append("")
        elif fenced:
            yield number, line
            prose.append("")
        else:
            prose.append(line)
    joined = "\n".join(prose)
    for span in re.finditer(r"`([^`]+)`", joined):
        yield joined.count("\n", 0, span.start()) + 1, span.group(1)


def named_suites(text):
    """(line, "suite", name) of every suite the prose names as one."""
    for listed in NAMED_SUITES.finditer(text):
        for name in re.finditer(r"`([A-Z]\w*)`", listed.group(1)):
            yield text.count("\n", 0, listed.start(1) + name.start()) + 1, "suite", name.group(1)


def citations(text):
    """(line, citation kind, text) of every test the document cites."""
    named = {(number, name) for number, _, name in named_suites(text)}
    yield from named_suites(text)
    for number, span in spans(text):
        if (number, span) in named:
            continue
        for suite in REGEX_SUITE.findall(span):
            yield number, "suite", suite
        for pattern in FILTER.findall(span):
            # The recipe's own placeholder names no test.
            if not pattern.startswith("Suite."):
                yield number, "filter", pattern
        if "--gtest_filter" in span or "--benchmark_filter" in span or "-R " in span:
            continue
        for token in span.split():
            token = token.strip("'\",;:()")
            if FILE_SUFFIX.search(token) or token.startswith("BM_"):
                continue
            full = FULL.match(token)
            if full:
                suite, name, cut = full.groups()
                if name == "*":
                    yield number, "suite", suite
                else:
                    yield number, "prefix" if cut else "test", suite + "." + name
            elif CTEST.match(token):
                yield number, "test", token
            elif SUITE.match(token):
                yield number, "suite", token
            elif SENTENCE.match(token):
                yield number, "name", token


def bare_name(test):
    """Suite.Name of a parameterised test's "Prefix/Suite.Name/3" or a typed one's "Suite/1.Name"."""
    name = re.sub(r"/\d+", "", test)
    return name.split("/", 1)[1] if "/" in name else name


def exists(kind, cited, tests):
    bare = {bare_name(t) for t in tests}
    if kind == "test":
        return cited in bare
    if kind == "prefix":
        return any(t.startswith(cited) for t in bare)
    if kind == "suite":
        return any(t.startswith(cited + ".") for t in bare)
    if kind == "name":
        return any(t.split(".", 1)[-1] == cited for t in bare)
    return any(fnmatch.fnmatchcase(t, cited) for t in bare)


def main(argv):
    if len(argv) >= 2 and argv[0] == "--tests":
        tests = set(Path(argv[1]).read_text(encoding="utf-8").split())
        docs = argv[2:]
    elif argv:
        tests = built_tests(Path(argv[0]))
        docs = argv[1:]
    else:
        sys.exit(__doc__)
    docs = [Path(d) for d in docs] or [ROOT / "README.md", ROOT / "DEVELOPING.md"]
    missing = 0
    checked = 0
    for doc in docs:
        for number, kind, cited in citations(doc.read_text(encoding="utf-8")):
            checked += 1
            if not exists(kind, cited, tests):
                missing += 1
                print("%s:%d: %s names no test in the built list" % (doc.name, number, cited))
    print("%d test names cited, %d missing" % (checked, missing))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
