#!/usr/bin/env python3
"""The UI library's folders stand on floors, each floor using only what stands below it.

Reads every `#include "..."` of jucenorvanelib/src, resolves it to a file of the library (the including
file's folder first, then the library's include root) and checks that it points to a floor below the
includer's, or to the includer's own floor without closing a cycle of folders there. The floors are
listed bottom to top in scripts/floors.conf; an include that breaks the order and is listed in
scripts/floors-pending.txt is an arrow still to be cut and is reported as such, not as a failure.

Usage: check-floors.py [--root DIR] [--conf FILE] [--pending FILE] [--cmake FILE] [--wrapper DIR]
                       [--wrapper-conf FILE] [--wrapper-pending FILE] [--object-pending FILE] [--write-pending]
Exits 1 and prints the offending includes when a new arrow runs up or sideways into a cycle, when
the pending list names an include that is gone (so the list only ever shrinks), when a source file
stands in a folder no floor holds (its includes, either way, would go unchecked), or when a folder of a
floor holds files that the library's CMake file builds into its model target and files it builds into
its UI target (the UI subfolders then need floors of their own above their model), or when a file of the
model target includes a file of the UI target (whatever their floors: the model target holds no widget), or
when a header of the model target forward-declares a class that only files of the UI target define.

A header also names what stands above it when it forward-declares a class that only a higher floor
defines: each namespace-scope "class X;" of a header is looked up by its qualified name among the
classes the library's files define, and reported (or, listed in the pending list as "<header> declares
<class>", counted as still to cut) like an include that runs up.

The wrapper library above it (--wrapper, by default the wrapperlib folder beside the library's) keeps
its own split: its model target (every folder its CMake file's WRAPPERLIB_CONTROLLER_FOLDERS leaves
out) includes no file of its controller folders nor one that the widget library's UI target builds,
and its headers forward-declare no class that only those define; and no header of the widget library
forward-declares a class that only the wrapper defines. None of these is ever pending.

The plug-in object (the wrapper's VST3/BaseController.h) is included only by the formats' faces: the
object's own files (VST3/BaseController*), the VST2 face (VST2/) and the module's entry (Module/).
Any other file reaches the parts it needs through the interfaces it is handed. A file of the wrapper that
still includes it and is listed in scripts/object-includers-pending.txt (--object-pending) is counted as
still to cut; an unlisted one fails, and so does a listed one that no longer includes it.

The wrapper's own folders stand on floors too, listed bottom first in scripts/wrapper-floors.conf (--wrapper-conf,
by default the one in the scripts folder beside the wrapper's folder; without it the wrapper's floors go unchecked)
and checked as the library's are: its src is the root its includes resolve from, an include or a forward
declaration that runs up fails, so does a cycle on one floor and a folder no floor holds, and
scripts/wrapper-floors-pending.txt (--wrapper-pending, beside the conf) lists what is still to cut.
"""
from __future__ import annotations

import argparse
import functools
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"}


def read_floors(conf: Path) -> list[list[str]]:
    """One floor a line, bottom first: the folders (relative to the library's src) that stand on it."""
    floors = []
    for line in conf.read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        _, _, folders = line.partition(":")
        floors.append(folders.split())
    return floors


class FloorMap:
    """Which floor and which folder a file of the library belongs to. An entry "X" holds X and all below
    it; "X/*" holds each subfolder of X as a folder of its own (so that X's own files can stand on
    another floor than its subfolders); the most specific entry wins."""

    def __init__(self, floors: list[list[str]]):
        entries = [(folder.rstrip("/"), level) for level, floor in enumerate(floors) for folder in floor]
        # Longer prefixes first; of one base, its "/*" entry before the folder itself.
        self.entries = sorted(entries, key=lambda entry: (-len(entry[0].removesuffix("/*")), not entry[0].endswith("/*")))

    def place(self, relative: str) -> tuple[str, int] | None:
        for folder, level in self.entries:
            if folder.endswith("/*"):
                base = folder[:-2] + "/"
                rest = relative[len(base):] if relative.startswith(base) else ""
                if "/" in rest:
                    return base + rest.split("/", 1)[0], level
            elif relative.startswith(folder + "/"):
                return folder, level
        return None


def resolve(root: Path, includer: Path, name: str) -> Path | None:
    for candidate in (includer.parent / name, root / name):
        if candidate.is_file():
            try:
                return candidate.resolve().relative_to(root.resolve())
            except ValueError:
                return None
    return None


def sources(root: Path):
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path


def unplaced_folders(root: Path, placing: FloorMap) -> list[str]:
    """The folders holding a source file that no floor holds: their includes would go unchecked."""
    folders = set()
    for path in sources(root):
        relative = path.relative_to(root).as_posix()
        if placing.place(relative) is None:
            folders.add(relative.rsplit("/", 1)[0] if "/" in relative else "(the library's root)")
    return sorted(folders)


UI_FOLDERS = re.compile(r"\b(?:set|list\s*\(\s*APPEND)\s*\(?\s*JUCENORVANELIB_UI_FOLDERS\b([^)]*)\)")


def ui_folders(cmake: Path) -> list[str]:
    """The folders the library's CMake file builds into the UI target (the rest of src is the model target)."""
    return [folder for match in UI_FOLDERS.finditer(cmake.read_text()) for folder in match.group(1).split()]


def in_ui_target(relative: str, ui: list[str]) -> bool:
    return any(relative.startswith(folder + "/") for folder in ui)


def folders_of_both_targets(root: Path, placing: FloorMap, ui: list[str]) -> list[str]:
    """The folders of floors.conf that hold files of both targets: CMake splits them where the floors do not, so
    that a model file could include a view of its folder unseen."""
    targets: dict[str, set[str]] = defaultdict(set)
    for path in sources(root):
        relative = path.relative_to(root).as_posix()
        place = placing.place(relative)
        if place is not None:
            targets[place[0]].add("UI" if in_ui_target(relative, ui) else "model")
    return sorted(folder for folder, kinds in targets.items() if len(kinds) > 1)


def model_includes_of_ui(root: Path, ui: list[str]) -> list[str]:
    """The includes by which a source or header of the model target reaches a file the UI target builds. The
    browsers' and the sound design's models stand above the widget floors, so only the targets tell these."""
    return [f"{includer}:{number} of the model target includes {target}, which the UI target builds"
            for includer, number, target in includes(root)
            if not in_ui_target(includer, ui) and in_ui_target(target, ui)]


def model_declarations_of_ui(root: Path, ui: list[str]) -> list[str]:
    """The forward declarations by which a header of the model target names a class that only files of the UI
    target define: the header then names a widget without including it, which no floor tells apart."""
    files = [(path, "UI" if in_ui_target(path.relative_to(root).as_posix(), ui) else "model")
             for path in sources(root)]
    defined = defined_classes(files)
    model = [(path, kind) for path, kind in files if kind == "model"]
    return [f"{path.relative_to(root).as_posix()}:{line} of the model target declares {name}, "
            "which only the UI target defines"
            for path, line, name in declarations_of(model, defined, {"model"}, {"UI"})]


def includes(root: Path):
    for path in sources(root):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, path, match.group(1))
            if target is not None:
                yield path.relative_to(root).as_posix(), number, target.as_posix()


def cycles(edges: dict[str, set[str]]) -> list[list[str]]:
    """The strongly connected components of more than one folder (Tarjan's algorithm, iterative)."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    on_stack: set[str] = set()
    stack: list[str] = []
    found = []
    counter = 0
    nodes = set(edges) | {t for targets in edges.values() for t in targets}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def check(root: Path, floors: list[list[str]], pending: set[str]) -> tuple[list[str], list[str], set[str]]:
    """The new offending includes, the pending ones still there, and every offending include seen."""
    placing = FloorMap(floors)
    offending: dict[str, str] = {}
    sideways: dict[str, set[str]] = defaultdict(set)
    sideways_lines: dict[tuple[str, str], list[tuple[str, str]]] = defaultdict(list)
    for includer, number, target in includes(root):
        source = placing.place(includer)
        destination = placing.place(target)
        if source is None or destination is None:
            continue
        source_folder, destination_folder = source[0], destination[0]
        if source_folder == destination_folder:
            continue
        key = f"{includer} -> {target}"
        if destination[1] > source[1]:
            offending[key] = f"{includer}:{number}: includes {target} (floor {destination[1] + 1} above {source[1] + 1})"
        elif destination[1] == source[1]:
            sideways[source_folder].add(destination_folder)
            sideways_lines[(source_folder, destination_folder)].append((key, f"{includer}:{number}: includes {target}"))
    for component in cycles(sideways):
        members = set(component)
        for (a, b), lines in sideways_lines.items():
            if a in members and b in members:
                for key, text in lines:
                    offending[key] = text + f" (a cycle of {', '.join(component)})"
    new = [text for key, text in sorted(offending.items()) if key not in pending]
    gone = sorted(pending - set(offending))
    return new, gone, set(offending)


# Comments, string and character literals go before a header's declarations are read; a raw string
# is rare enough in headers to be left out.
TEXT_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
SCOPE_TOKEN = re.compile(r'\bnamespace\b\s*([\w:]*)\s*\{|\b(enum\s+)?(?:class|struct)\b([^;{()]*?)(;|\{)|[{}]')


def without_template_heads(text: str) -> str:
    """The text with each "template <...>" head blanked (its "class T" parameters are no classes)."""
    parts = []
    position = 0
    for match in re.finditer(r'\btemplate\s*<', text):
        if match.start() < position:
            continue
        depth, index = 1, match.end()
        while index < len(text) and depth:
            depth += {"<": 1, ">": -1}.get(text[index], 0)
            index += 1
        parts.append(text[position:match.start()])
        parts.append("\n" * text.count("\n", match.start(), index))
        position = index
    return "".join(parts) + text[position:]


@functools.cache
def classes_of(path: Path) -> tuple[tuple[str, bool, int], ...]:
    """namespace_classes of a file, read once however many checks ask."""
    return tuple(namespace_classes(path.read_text(errors="replace")))


def namespace_classes(text: str):
    """The classes a file declares or defines at namespace scope, each as (qualified name, defined,
    line): what a header says about classes nested in a class or a function is left out, so are
    enum classes and classes of an anonymous namespace."""
    text = TEXT_NOISE.sub(lambda match: "\n" * match.group(0).count("\n"), text)
    text = re.sub(r'^[ \t]*#.*$', "", text, flags=re.M)
    text = without_template_heads(text)
    scopes: list[str | None] = []  # a namespace's name, or None for any other brace
    for match in SCOPE_TOKEN.finditer(text):
        token = match.group(0)
        if token == "{":
            scopes.append(None)
        elif token == "}":
            if scopes:
                scopes.pop()
        elif token.startswith("namespace"):
            scopes.append(match.group(1) or "(anonymous)")
        else:
            head, end = match.group(3), match.group(4)
            enclosing = list(scopes)
            if end == "{":
                scopes.append(None)
            if match.group(2) or None in enclosing or "(anonymous)" in enclosing:
                continue
            # "class NAME", "class MACRO NAME final : public Base": the name before a base list or "final".
            name_part = re.split(r'(?<!:):(?!:)|\bfinal\b', head, maxsplit=1)[0].split()
            if not name_part or not all(re.fullmatch(r'[A-Za-z_]\w*', word) for word in name_part):
                continue
            line = text.count("\n", 0, match.start()) + 1
            yield "::".join(enclosing + [name_part[-1]]), end == "{", line


def check_declarations(root: Path, placing: FloorMap, pending: set[str]) -> tuple[list[str], list[str], set[str]]:
    """Forward declarations in a header of a class that only a higher floor defines: the header names,
    without including it, a type of a floor above its own. A class defined on the header's floor or
    below, or nowhere in the library (a toolkit's class), is never reported. As check: the new ones,
    the pending ones gone, and every one seen (its key "<header> declares <qualified class>")."""
    defined: dict[str, set[int]] = defaultdict(set)
    declared = []
    for path in sources(root):
        relative = path.relative_to(root).as_posix()
        place = placing.place(relative)
        if place is None:
            continue
        for name, is_definition, line in classes_of(path):
            if is_definition:
                defined[name].add(place[1])
            elif path.suffix in {".h", ".hpp"}:
                declared.append((relative, line, name, place[1]))
    offending: dict[str, str] = {}
    for relative, line, name, level in declared:
        levels = defined.get(name)
        if levels and min(levels) > level:
            offending[f"{relative} declares {name}"] = (
                f"{relative}:{line}: declares {name} (defined on floor {min(levels) + 1}, above {level + 1})")
    new = [text for key, text in sorted(offending.items()) if key not in pending]
    return new, sorted(pending - set(offending)), set(offending)


CONTROLLER_FOLDERS = re.compile(r'\bset\s*\(\s*WRAPPERLIB_CONTROLLER_FOLDERS\s+"([^"]+)"\s*\)')


def controller_folders(cmake: Path) -> re.Pattern | None:
    """The wrapper's CMake pattern of the folders it builds into its controller target, matched against
    "src/<file>"; None when the file sets none."""
    match = CONTROLLER_FOLDERS.search(cmake.read_text()) if cmake.is_file() else None
    return re.compile(match.group(1)) if match else None


def defined_classes(files) -> dict[str, set[str]]:
    """The qualified classes each file of (path, kind) defines at namespace scope: of which kinds they are."""
    defined: dict[str, set[str]] = defaultdict(set)
    for path, kind in files:
        for name, is_definition, _ in classes_of(path):
            if is_definition:
                defined[name].add(kind)
    return defined


def declarations_of(files, defined: dict[str, set[str]], allowed: set[str], above: set[str]):
    """The headers' forward declarations of classes defined only by files of the kinds above (none of
    the kinds allowed): (path, line, class)."""
    for path, _ in files:
        if path.suffix not in {".h", ".hpp"}:
            continue
        for name, is_definition, line in classes_of(path):
            kinds = defined.get(name, set())
            if not is_definition and kinds & above and not kinds & allowed:
                yield path, line, name


# The parts that the wrapper's model target must not name, in the words of the report.
ABOVE_THE_WRAPPERS_MODEL = {"controller": "the wrapper's controller target", "UI": "the widget library's UI target"}


class WrapperSplit:
    """The files of the wrapper (its folder, holding src) and of the widget library, each of a kind: "wrapper"
    (the wrapper's model target), "controller" (its folders the controller pattern matches), "library" (the
    widget library's model target) or "UI" (its UI target)."""

    def __init__(self, wrapper: Path, library: Path, ui: list[str], controller: re.Pattern):
        self.wrapper_src, self.library, self.ui, self.controller = wrapper / "src", library, ui, controller
        self.wrapper_name = wrapper.name
        self.files = [(path, self.kind_of(path)) for base in (self.wrapper_src, library) for path in sources(base)]

    def kind_of(self, path: Path) -> str:
        resolved = path.resolve()
        if resolved.is_relative_to(self.wrapper_src.resolve()):
            relative = resolved.relative_to(self.wrapper_src.resolve()).as_posix()
            return "controller" if self.controller.search("src/" + relative) else "wrapper"
        if resolved.is_relative_to(self.library.resolve()):
            return "UI" if in_ui_target(resolved.relative_to(self.library.resolve()).as_posix(), self.ui) else "library"
        return "elsewhere"

    def shown(self, path: Path) -> str:
        for base, name in ((self.wrapper_src, self.wrapper_name), (self.library, self.library.parent.name)):
            if path.resolve().is_relative_to(base.resolve()):
                return f"{name}/src/" + path.resolve().relative_to(base.resolve()).as_posix()
        return str(path)

    def included(self, includer: Path, name: str) -> Path | None:
        """The file an include of the wrapper finds: beside its includer, then in the wrapper, then in the library."""
        return next((candidate for candidate in (includer.parent / name, self.wrapper_src / name, self.library / name)
                     if candidate.is_file()), None)

    def model_includes(self):
        for path, kind in self.files:
            if kind != "wrapper":
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                target = self.included(path, match.group(1)) if match else None
                if target is not None and self.kind_of(target) in ABOVE_THE_WRAPPERS_MODEL:
                    yield (f"{self.shown(path)}:{number} of the wrapper's model target includes {self.shown(target)}, "
                           f"which {ABOVE_THE_WRAPPERS_MODEL[self.kind_of(target)]} builds")

    def declarations(self):
        defined = defined_classes(self.files)
        model = [(path, kind) for path, kind in self.files if kind == "wrapper"]
        for path, line, name in declarations_of(model, defined, {"wrapper", "library"}, set(ABOVE_THE_WRAPPERS_MODEL)):
            definers = " and ".join(sorted(ABOVE_THE_WRAPPERS_MODEL[kind] for kind in defined[name]))
            yield (f"{self.shown(path)}:{line} of the wrapper's model target declares {name}, "
                   f"which only {definers} defines")
        lower = [(path, kind) for path, kind in self.files if kind in {"library", "UI"}]
        for path, line, name in declarations_of(lower, defined, {"library", "UI"}, {"wrapper", "controller"}):
            yield f"{self.shown(path)}:{line} declares {name}, which only the wrapper above it defines"


PLUGIN_OBJECT = "VST3/BaseController.h"
# The formats' faces, relative to the wrapper's src: the object's own files, the VST2 face, the module's entry.
OBJECT_FACES = re.compile(r"^(VST3/BaseController[^/]*|VST2/.*|Module/.*)$")


def object_includers(wrapper: Path, library: Path) -> dict[str, int]:
    """The wrapper's files outside the formats' faces that include the plug-in object: "<wrapper>/src/<file>" and
    the line of the include."""
    src = wrapper / "src"
    target = (src / PLUGIN_OBJECT).resolve()
    found: dict[str, int] = {}
    if not target.is_file():
        return found
    for path in sources(src):
        relative = path.resolve().relative_to(src.resolve()).as_posix()
        if OBJECT_FACES.match(relative):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = next((candidate for candidate in (path.parent / match.group(1), src / match.group(1),
                                                          library / match.group(1)) if candidate.is_file()), None)
            if included is not None and included.resolve() == target:
                found[f"{wrapper.name}/src/{relative}"] = number
                break
    return found


def wrapper_reaching_up(wrapper: Path, library: Path, ui: list[str], controller: re.Pattern) -> list[str]:
    """What breaks the split of the wrapper: its model target's includes of a controller file or of a file the
    widget library's UI target builds, and its headers' declarations of classes only those define; the widget
    library's declarations of classes only the wrapper defines."""
    split = WrapperSplit(wrapper, library, ui, controller)
    return list(split.model_includes()) + list(split.declarations())


def read_pending(path: Path) -> set[str]:
    """The entries of a pending list: one a line, "#" lines are notes; none when the file is missing."""
    if not path.is_file():
        return set()
    return {line.strip() for line in path.read_text().splitlines() if line.strip() and not line.startswith("#")}


PENDING_HEADER = ("# Includes and forward declarations that still break the floors of scripts/{conf}, to be cut "
                  "(never added to).\n")


class FloorsOfATree:
    """The floors of one tree (its src, its conf, its pending list) checked in one go: the includes, the forward
    declarations and the folders on no floor."""

    def __init__(self, root: Path, conf: Path, pending_path: Path):
        self.root, self.conf, self.pending_path = root, conf, pending_path
        floors = read_floors(conf)
        pending = read_pending(pending_path)
        declaring = {key for key in pending if " declares " in key}
        self.new, self.gone, self.seen = check(root, floors, pending - declaring)
        self.declared_new, self.declared_gone, self.declared = check_declarations(root, FloorMap(floors), declaring)
        self.unplaced = unplaced_folders(root, FloorMap(floors))

    def failed(self) -> bool:
        return bool(self.new or self.gone or self.unplaced or self.declared_new or self.declared_gone)

    def write_pending(self) -> None:
        header = PENDING_HEADER.format(conf=self.conf.name)
        self.pending_path.write_text(header + "".join(key + "\n" for key in sorted(self.seen | self.declared)))


def report_wrapper_floors(floors: FloorsOfATree, wrapper_name: str) -> None:
    """The wrapper's floors in the words of the library's, each path named from the checkout ("wrapperlib/src/...")
    so that it is not taken for one of the library's; a folder on no floor is named for its line to be added."""
    shown = f"{wrapper_name}/src/"
    for text in floors.new:
        print("new arrow against the wrapper's floors: " + shown + text)
    for text in floors.declared_new:
        print("new declaration against the wrapper's floors: " + shown + text)
    for key in floors.gone + floors.declared_gone:
        print("gone from the code, take it off " + floors.pending_path.name + ": " + key)
    for folder in floors.unplaced:
        if folder.startswith("("):
            print(f"{shown} holds source files of its own, on no floor of {floors.conf.name}: give them a folder")
        else:
            print(f"{shown}{folder} is on no floor of {floors.conf.name}: add {folder} to the floor it stands on")
    print(f"wrapper floors: {len(floors.seen) - len(floors.new)} includes still to cut, {len(floors.new)} new, "
          f"{len(floors.gone)} listed but gone, {len(floors.unplaced)} folders on no floor")
    print(f"wrapper floors: {len(floors.declared) - len(floors.declared_new)} forward declarations of higher floors' "
          f"classes still to cut, {len(floors.declared_new)} new, {len(floors.declared_gone)} listed but gone")


def main() -> int:
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=Path, default=here.parent / "jucenorvanelib" / "src")
    parser.add_argument("--conf", type=Path, default=here / "floors.conf")
    parser.add_argument("--pending", type=Path, default=here / "floors-pending.txt")
    parser.add_argument("--cmake", type=Path, help="the library's CMake file (default: beside the root, if there)")
    parser.add_argument("--wrapper", type=Path,
                        help="the wrapper library's folder, with src and its CMake file (default: wrapperlib beside "
                             "the library's folder, if there)")
    parser.add_argument("--wrapper-conf", type=Path,
                        help="the floors of the wrapper's folders (default: scripts/wrapper-floors.conf beside the "
                             "wrapper's folder, if there)")
    parser.add_argument("--wrapper-pending", type=Path,
                        help="the wrapper's includes and declarations still to cut (default: "
                             "wrapper-floors-pending.txt beside its conf)")
    parser.add_argument("--object-pending", type=Path, default=here / "object-includers-pending.txt",
                        help="the wrapper's files outside the faces that still include the plug-in object")
    parser.add_argument("--write-pending", action="store_true",
                        help="write every offending include into the pending list (when the order is first set)")
    args = parser.parse_args()
    floors = read_floors(args.conf)
    library = FloorsOfATree(args.root, args.conf, args.pending)
    new, gone, seen = library.new, library.gone, library.seen
    declared_new, declared_gone, declared = library.declared_new, library.declared_gone, library.declared
    unplaced = library.unplaced
    wrapper = args.wrapper or args.root.resolve().parent.parent / "wrapperlib"
    wrapper_conf = args.wrapper_conf or wrapper.resolve().parent / "scripts" / "wrapper-floors.conf"
    wrapper_floors = None
    if wrapper_conf.is_file() and (wrapper / "src").is_dir():
        wrapper_floors = FloorsOfATree(wrapper / "src", wrapper_conf,
                                       args.wrapper_pending or wrapper_conf.parent / "wrapper-floors-pending.txt")
    if args.write_pending:
        library.write_pending()
        print(f"{len(seen)} offending includes written to {args.pending}")
        if wrapper_floors is not None:
            wrapper_floors.write_pending()
            print(f"{len(wrapper_floors.seen)} offending includes of the wrapper written to {wrapper_floors.pending_path}")
        return 0
    for text in new:
        print("new arrow against the floors: " + text)
    for text in declared_new:
        print("new declaration against the floors: " + text)
    for key in gone + declared_gone:
        print("gone from the code, take it off " + args.pending.name + ": " + key)
    for folder in unplaced:
        print(f"{folder} is on no floor of {args.conf.name}")
    cmake = args.cmake or args.root.parent / "CMakeLists.txt"
    ui = ui_folders(cmake) if cmake.is_file() else []
    split = folders_of_both_targets(args.root, FloorMap(floors), ui)
    for folder in split:
        print(f"{folder} holds files of the model and the UI target: give its UI subfolders floors of their own")
    model_reaching_ui = model_includes_of_ui(args.root, ui) if ui else []
    model_naming_ui = model_declarations_of_ui(args.root, ui) if ui else []
    for text in model_reaching_ui + model_naming_ui:
        print(text)
    controller = controller_folders(wrapper / "CMakeLists.txt")
    wrapper_breaches = wrapper_reaching_up(wrapper, args.root, ui, controller) if controller else []
    for text in wrapper_breaches:
        print(text)
    object_pending = read_pending(args.object_pending)
    # A tree without the plug-in object (a test's small one) has nothing to hold to the list.
    has_object = (wrapper / "src" / PLUGIN_OBJECT).is_file()
    includers = object_includers(wrapper, args.root) if has_object else {}
    object_new = sorted(set(includers) - object_pending)
    object_gone = sorted(object_pending - set(includers)) if has_object else []
    for name in object_new:
        print(f"{name}:{includers[name]} includes the plug-in object ({PLUGIN_OBJECT}), which only the formats' faces "
              "include: reach its parts through the interfaces this file is handed")
    for name in object_gone:
        print(f"no longer includes the plug-in object, take it off {args.object_pending.name}: {name}")
    print(f"floors: {len(seen) - len(new)} includes still to cut, {len(new)} new, {len(gone)} listed but gone, "
          f"{len(unplaced)} folders on no floor")
    print(f"floors: {len(declared) - len(declared_new)} forward declarations of higher floors' classes still to cut, "
          f"{len(declared_new)} new, {len(declared_gone)} listed but gone")
    if cmake.is_file():
        print(f"floors: {len(model_reaching_ui)} includes of UI-target files by the model target")
        print(f"floors: {len(model_naming_ui)} declarations of UI-target classes by the model target's headers")
    if controller:
        print(f"floors: {len(wrapper_breaches)} includes and declarations across the wrapper's split")
    if has_object:
        print(f"floors: {len(includers) - len(object_new)} includes of the plug-in object outside the faces still to "
              f"cut, {len(object_new)} new, {len(object_gone)} listed but gone")
    if wrapper_floors is not None:
        report_wrapper_floors(wrapper_floors, wrapper.name)
    return 1 if (new or gone or unplaced or split or declared_new or declared_gone or model_reaching_ui
                 or model_naming_ui or wrapper_breaches or object_new or object_gone
                 or (wrapper_floors is not None and wrapper_floors.failed())) else 0


if __name__ == "__main__":
    sys.exit(main())
