#!/usr/bin/env python3
"""Each source that a batched build compiles inside a batch, and each header, also compiles alone.

A batch (cmake/Unity.cmake) is one translation unit of up to sixteen sources: a source that uses a name
without including its header still compiles there when a source before it in its batch includes that
header, and a plain build (batching off, the CMake default) then stops at it. Compiling every source
alone again would cost as much as a plain build, so this checks what changed: every batched source and
every header of the project changed since a base commit (scripts/compiles-alone.base, whose sources
were all checked alone; `--all` checks every one, to move the base), each with its batch's own command
(flags, include folders and precompiled header) and -fsyntax-only. A header is checked as a unit that
includes it alone, with the command of its own source or of one that includes it, so that what it
declares needs no include in front of it; a changed header that no compiled source stands near (so
that nothing says how to compile it) fails, unless scripts/compiles-alone.skip lists it with why.
A header that stops including something makes its unchanged includers fail alone while their batch
still compiles them: so the unchanged batched sources that include a changed header are checked too,
those that include it directly, and, for a header that lost an include line, those that reach it
through other headers of the project (found by reading the quoted includes, no compiler run). Walking
every changed header's includers through headers would check most of the project once the base lags
(about 900 more sources for 210 changed headers), which outgrows CI's time; a dropped include line is
what moves a name out from under a far includer, so that walk is kept to those headers.
A build that batches nothing compiles every source alone already: then there is nothing to do. It
costs about two processor-seconds a file.

Usage: check-compiles-alone.py [--build DIR] [--base COMMIT | --all] [--jobs N] [--list]
Exits 1 and prints the compiler's errors of every file that does not compile alone, and names every
changed header it could not place.
"""
from __future__ import annotations

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BASE_FILE = Path(__file__).resolve().parent / "compiles-alone.base"
SKIP_FILE_NAME = "compiles-alone.skip"
BATCH = re.compile(r"/Unity/unity_[^/]*\.(cxx|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Every include line, quoted or angled: a header that loses one may have been what an includer used.
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*(["<][^">]+[">])', re.M)
SOURCE_SUFFIXES = {".cpp", ".cc", ".cxx"}
HEADER_SUFFIXES = {".h", ".hpp"}


@dataclass(frozen=True)
class Command:
    """A compile command: its arguments and the folder it runs in."""
    arguments: tuple[str, ...]
    directory: str


def compiled_sources(build: Path) -> tuple[dict[Path, Command], dict[Path, Command]]:
    """The sources the build compiles inside batches and those it compiles alone, each with its command
    (a batched one with its batch's)."""
    entries = json.loads((build / "compile_commands.json").read_text())
    batched: dict[Path, Command] = {}
    plain: dict[Path, Command] = {}
    for entry in entries:
        arguments = tuple(entry["arguments"]) if "arguments" in entry else tuple(shlex.split(entry["command"]))
        command = Command(arguments, entry["directory"])
        if not BATCH.search(entry["file"]):
            plain[Path(entry["directory"], entry["file"]).resolve()] = command
            continue
        for name in INCLUDE.findall(Path(entry["file"]).read_text()):
            batched[Path(name).resolve()] = command
    return batched, plain


def alone(command: Command, source: Path, as_header: bool) -> tuple[list[str], str | None]:
    """The batch's command made to check one file alone: no object, no dependency file, syntax only.
    A header is read from standard input as a unit that includes it; the text to feed is returned."""
    arguments: list[str] = []
    skip = 0
    for argument in command.arguments:
        if skip:
            skip -= 1
            continue
        # The object, the dependency file and the unit the command compiles go; so does the dependency output.
        if argument in {"-o", "-MF", "-MT", "-MQ", "-c"}:
            skip = 1
            continue
        if argument in {"-MD", "-MMD"}:
            continue
        arguments.append(argument)
    arguments.append("-fsyntax-only")
    if as_header:
        return arguments + ["-x", "c++", "-"], f'#include "{source}"\n'
    return arguments + ["-c", str(source)], None


def changed_since(root: Path, base: str) -> set[Path] | None:
    """The files changed since the base commit (committed or not, new files included); None when the
    base is not in this clone's history."""
    def git(*arguments: str) -> list[str]:
        result = subprocess.run(["git", "-C", str(root), *arguments], capture_output=True, text=True, check=True)
        return [line for line in result.stdout.splitlines() if line]

    try:
        git("cat-file", "-e", base + "^{commit}")
    except (subprocess.CalledProcessError, FileNotFoundError):
        return None
    names = git("diff", "--name-only", "--diff-filter=d", base) + git("ls-files", "--others", "--exclude-standard")
    return {(root / name).resolve() for name in names}


def text_at(root: Path, commit: str, path: Path) -> str | None:
    """The file's text at the commit; None when it did not exist then."""
    result = subprocess.run(["git", "-C", str(root), "show", f"{commit}:{path.relative_to(root).as_posix()}"],
                            capture_output=True, text=True, errors="replace")
    return result.stdout if result.returncode == 0 else None


def lost_an_include(root: Path, base: str, header: Path) -> bool:
    """Whether the header includes less than it did at the base (a new header lost nothing)."""
    before = text_at(root, base, header)
    if before is None:
        return False
    return bool(set(ANY_INCLUDE.findall(before)) - set(ANY_INCLUDE.findall(read(header))))


def project_headers(root: Path) -> set[Path]:
    """The headers of the project's own code (not its build, tests' data or the toolkits beside it)."""
    result = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, text=True, check=True)
    return {(root / name).resolve() for name in result.stdout.splitlines() if Path(name).suffix in HEADER_SUFFIXES}


def read(path: Path) -> str:
    """The file's text; empty for one the build has not made yet (a generated source)."""
    try:
        return path.read_text(errors="replace")
    except OSError:
        return ""


def includers(sources: dict[Path, Command]) -> dict[str, list[Path]]:
    """The compiled sources by the names they include ("Widgets/Button.h", "EditorLayoutSupport.h")."""
    found: dict[str, list[Path]] = {}
    for source in sorted(sources):
        for name in INCLUDE.findall(read(source)):
            found.setdefault(name, []).append(source)
    return found


def included_by(files: set[Path], headers: set[Path]) -> dict[Path, set[Path]]:
    """For each project header, the files among these that include it. An include names the header beside
    its includer when there is one (the compiler looks there first), else every project header whose path
    ends with the name, as any include folder may lead to it: a few too many includers cost a check
    each, one too few hides a failure."""
    by_file_name: dict[str, list[Path]] = {}
    for header in headers:
        by_file_name.setdefault(header.name, []).append(header)
    found: dict[Path, set[Path]] = {}
    for includer in files:
        for name in INCLUDE.findall(read(includer)):
            beside = (includer.parent / name).resolve()
            if beside in headers:
                found.setdefault(beside, set()).add(includer)
                continue
            for header in by_file_name.get(Path(name).name, []):
                if header.as_posix().endswith("/" + name.lstrip("./")):
                    found.setdefault(header, set()).add(includer)
    return found


def dependants(changed: set[Path], walked: set[Path], sources: set[Path],
               included: dict[Path, set[Path]]) -> set[Path]:
    """The sources that include a changed header directly, and, for the walked ones among them, through
    any chain of project headers."""
    found = {source for header in changed for source in included.get(header, ()) if source in sources}
    seen = set(walked)
    pending = list(walked)
    while pending:
        for includer in included.get(pending.pop(), ()):
            if includer in sources:
                found.add(includer)
            elif includer not in seen:
                seen.add(includer)
                pending.append(includer)
    return found


def skipped(root: Path) -> dict[Path, str]:
    """The headers the check leaves out on purpose, from scripts/compiles-alone.skip: one a line, the path
    from the checkout, then "#" and why. A line without a why is refused."""
    listed: dict[Path, str] = {}
    skip_file = root / "scripts" / SKIP_FILE_NAME
    if not skip_file.exists():
        return listed
    for number, line in enumerate(skip_file.read_text().splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        path, _, reason = line.partition("#")
        if not reason.strip():
            raise SystemExit(f"{skip_file}:{number}: a skipped header needs its reason after '#'")
        listed[(root / path.strip()).resolve()] = reason.strip()
    return listed


def header_command(root: Path, header: Path, sources: dict[Path, Command],
                   included: dict[str, list[Path]]) -> Command | None:
    """The command a header is checked with, so that its include folders are those it is compiled with: that
    of its own source (same name), else of a source that includes it, else of a source of its folder or of
    the nearest folder above that holds one; None for a header no compiled source stands near."""
    for candidate in (header.with_suffix(suffix) for suffix in SOURCE_SUFFIXES):
        if candidate in sources:
            return sources[candidate]
    parts = header.parts
    for length in range(1, len(parts)):
        name = "/".join(parts[-length:])
        # A bare name is the header only beside its includer; a name with folders is taken as written.
        for source in included.get(name, []):
            if "/" in name or (source.parent / name).resolve() == header:
                return sources[source]
    folder = header.parent
    while folder != root and root in folder.parents:
        near = sorted(source for source in sources if folder in source.parents)
        if near:
            return sources[near[0]]
        folder = folder.parent
    return None


def check(target: Path, command: Command, as_header: bool) -> tuple[Path, bool, str]:
    arguments, text = alone(command, target, as_header)
    result = subprocess.run(arguments, cwd=command.directory, input=text, capture_output=True, text=True)
    errors = "\n".join(line for line in result.stderr.splitlines() if "warning:" not in line) if result.returncode else ""
    return target, result.returncode == 0, errors


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=Path, default=ROOT, help="the checkout (default: the one holding this script)")
    parser.add_argument("--build", type=Path, help="its build folder (default: build in the checkout)")
    parser.add_argument("--base", help=f"the commit whose sources were all checked (default: {BASE_FILE.name})")
    parser.add_argument("--all", action="store_true", help="check every batched source and every header")
    # The processors this process may run on (a CI runner, taskset), not all the machine has.
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 2)
    parser.add_argument("--list", action="store_true", help="print what would be checked, check nothing")
    args = parser.parse_args()
    root = args.root.resolve()

    sources, plain = compiled_sources(args.build or root / "build")
    if not sources:
        print("compiles alone: this build batches no source, so it compiled every one alone")
        return 0
    headers = project_headers(root)
    unchanged_includers: set[Path] = set()
    if args.all:
        wanted_sources, wanted_headers = set(sources), headers
        scope = "every file"
    else:
        base = args.base or (root / "scripts" / BASE_FILE.name).read_text().split()[0]
        changed = changed_since(root, base)
        if changed is None:
            print(f"compiles alone: the base {base} is not in this clone's history: fetch the whole history, "
                  "or check every file with --all")
            return 1
        wanted_sources, wanted_headers = changed & set(sources), changed & headers
        scope = f"the files changed since {base[:12]}"
        if wanted_headers:
            walked = {header for header in wanted_headers if lost_an_include(root, base, header)}
            graph = included_by(headers | set(sources), headers)
            unchanged_includers = dependants(wanted_headers, walked, set(sources), graph) - wanted_sources
            wanted_sources |= unchanged_includers
    work = [(source, sources[source], False) for source in sorted(wanted_sources)]
    unplaced = []
    compiled = {**plain, **sources}
    included = includers(compiled) if wanted_headers else {}
    for header in sorted(wanted_headers):
        command = header_command(root, header, compiled, included)
        if command is None:
            unplaced.append(header)
        else:
            work.append((header, command, True))
    # Only a header the check cannot place may be left out: one it can place is checked all the same.
    skip = skipped(root)
    left_out = [header for header in unplaced if header in skip]
    unplaced = [header for header in unplaced if header not in skip]
    if args.list:
        for target, _, as_header in work:
            print(("header " if as_header else "source ") + os.path.relpath(target, root))
        for header in unplaced:
            print("unplaced header (no compiled source near it) " + os.path.relpath(header, root))
        for header in left_out:
            print(f"skipped header {os.path.relpath(header, root)} ({skip[header]})")
        return 0

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for target, passed, errors in pool.map(lambda item: check(*item), work):
            if not passed:
                failed.append(target)
                print(f"{os.path.relpath(target, root)} does not compile alone:\n{errors}\n")
    for header in unplaced:
        print(f"{os.path.relpath(header, root)} was not checked: no compiled source stands near it to say how it "
              f"is compiled; list it in scripts/{SKIP_FILE_NAME} with why, or place it beside the code it serves\n")
    headers_checked = sum(1 for _, _, as_header in work if as_header)
    print(f"compiles alone: {scope}: {len(work) - headers_checked} batched sources and {headers_checked} headers "
          f"checked, {len(failed)} failed"
          + (f", {len(unchanged_includers)} of the sources unchanged but including a changed header"
             if unchanged_includers else "")
          + (f", {len(unplaced)} headers with no compiled source near them" if unplaced else "")
          + (f", {len(left_out)} headers left out as scripts/{SKIP_FILE_NAME} asks" if left_out else ""))
    return 1 if failed or unplaced else 0

if __name__ == "__main__":
    sys.exit(main())
