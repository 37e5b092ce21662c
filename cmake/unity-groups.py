#!/usr/bin/env python3
"""Groups a target's sources into batches whose sources can be compiled together.

Sources written to be compiled alone often have file-local helpers of the same name (a `Log()`
accessor, a `kBlock` constant, a `Rig` fixture in an anonymous namespace). Put into one batch, they
fail to compile, and cmake/unity-compile.sh then compiles the batch again in parts, which costs a
failed parse and part of what batching saves. This reads the names each source defines for itself
and fills the batches in source order so that no batch holds two sources defining the same name.
The reading is a heuristic: a clash it misses is still caught and split while compiling.

Usage: unity-groups.py <batch size> <file listing one source per line> [include folders...]
Prints one line per source: <batch number> <source>.
"""
import os
import re
import sys

IDENT = r"[A-Za-z_]\w*"


def strip_comments_and_strings(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)


def scopes(text):
    """Yields (namespace path, top-level text, in an anonymous namespace) for each namespace body
    of the file (the file itself is the body of the global namespace)."""
    stack = []  # per open brace: ("ns", name) for a namespace, None for any other block
    chunks = {(): []}
    pos = 0
    opener = re.compile(r"\bnamespace\s*((?:" + IDENT + r"\s*::\s*)*" + IDENT + r")?\s*\{|[{}]")
    for match in opener.finditer(text):
        if all(entry is not None for entry in stack):
            chunks.setdefault(tuple(e[1] for e in stack), []).append(text[pos:match.start()])
        if match.group(0) == "}":
            if stack:
                stack.pop()
        elif match.group(0) == "{":
            stack.append(None)
        else:
            name = re.sub(r"\s+", "", match.group(1) or "{anonymous}")
            stack.append(("ns", name))
        pos = match.end()
        # An ordinary block hides its text; a namespace body's own text continues after it.
        if match.group(0) == "{" and all(entry is not None for entry in stack[:-1]):
            chunks.setdefault(tuple(e[1] for e in stack[:-1]), []).append("{")
    chunks.setdefault((), []).append(text[pos:])
    for path, parts in chunks.items():
        yield path, "".join(parts), "{anonymous}" in path


DECLARATIONS = [
    # Definitions, forward declarations and specialisations (`struct Recorder<void(Args...)> {`).
    re.compile(r"\b(?:struct|class|union|enum(?:\s+class)?)\s+(" + IDENT + r")\s*(?:<[^;{]*>\s*)?(?:final\s*)?[:{;]"),
    re.compile(r"\busing\s+(" + IDENT + r")\s*="),
    re.compile(r"\b(?:constexpr|const)\s+[\w:<>,*& ]+?[\s*&](" + IDENT + r")\s*(?:\[[^\]]*\])?\s*[={(]"),
]
# A variable of a namespace body (`int gSink = 0;`, `std::atomic<int> gCalls{0};`).
VARIABLE = re.compile(r"(?:^|[;}])\s*(?:(?:static|thread_local|inline)\s+)*((?:" + IDENT + r"::)*" + IDENT + r")"
                      r"(?:<[^;{}()]*>)?\s*[*&]*\s+(" + IDENT + r")\s*(?:\[[^\]]*\]\s*)?(?:=|\{|;)", re.M)
NOT_TYPES = {"return", "using", "typedef", "namespace", "template", "friend", "delete", "new", "throw", "goto",
             "case", "else", "do", "public", "private", "protected"}
FUNCTION = re.compile(r"(?:^|[;}{])\s*(?:template\s*<[^;{]*?>\s*)?((?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s+)*)"
                      r"[\w:<>,*&\s]+?[\s*&](" + IDENT + r")\s*\([^;{]*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                      r"(?:->\s*[\w:<>]+\s*)?(?=\{)")
# A namespace alias is the file's own wherever it stands; two sources may repeat one alias, but not
# give one name to two namespaces. Kept as "<name>=<target>".
ALIAS = re.compile(r"\bnamespace\s+(" + IDENT + r")\s*=\s*([\w:]+)\s*;")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "operator"}


def read_code(path):
    try:
        with open(path, errors="replace") as f:
            return strip_comments_and_strings(f.read())
    except OSError:
        return ""


def local_names(text):
    """The file-local names a source defines, each with the namespaces around it."""
    names = set()
    for scope, body, anonymous in scopes(text):
        where = "::".join(n for n in scope if n != "{anonymous}") + "::"
        names.update(where + m.group(1) + "=" + re.sub(r"\s+", "", m.group(2)) for m in ALIAS.finditer(body))
        if anonymous:
            for pattern in DECLARATIONS:
                names.update(where + m.group(1) for m in pattern.finditer(body))
            names.update(where + m.group(2) for m in VARIABLE.finditer(body) if m.group(1) not in NOT_TYPES)
        for m in FUNCTION.finditer(body):
            name = m.group(2)
            # Outside anonymous namespaces only static functions are the file's own; macros
            # (TEST_F(...) {) are skipped.
            if (not anonymous and "static" not in m.group(1)) or name in KEYWORDS or re.fullmatch(r"[A-Z0-9_]+", name):
                continue
            names.add(where + name)
    return names


def header_names(source, text, include_dirs):
    """Names that the project's headers included by the source (by quotes, found beside it or in
    the target's include folders) declare at namespace level, with their namespaces; those of a
    namespace the source opens with `using namespace` count as global too. A file-local helper of
    the same name in another source of the batch makes their uses ambiguous."""
    used = {re.sub(r"\s+", "", u).lstrip(":") for u in
            re.findall(r"^using\s+namespace\s+([\w:\s]+?)\s*;", text, flags=re.M)}
    names = set()
    code = strip_comments_and_strings(text)
    for include in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, flags=re.M):
        for folder in [os.path.dirname(source)] + include_dirs:
            header = os.path.join(folder, include)
            if os.path.isfile(header):
                break
        else:
            continue
        for scope, body, _ in scopes(read_code(header)):
            path = "::".join(n for n in scope if n != "{anonymous}")
            for pattern in DECLARATIONS:
                for m in pattern.finditer(body):
                    names.add(path + "::" + m.group(1))
                    if path in used:
                        # Seen unqualified, from that namespace: the same name brought in from
                        # another namespace by a neighbour's `using namespace` is ambiguous.
                        names.add("::" + m.group(1))
                        used_here = re.search(r"\b" + m.group(1) + r"\b", code) is not None
                        names.add("::" + m.group(1) + "@" + path + ("@used" if used_here else ""))
    return names


def source_names(source, include_dirs=()):
    """(names the source defines for itself, names it sees from the project's headers)."""
    with open(source, errors="replace") as f:
        raw = f.read()
    return local_names(strip_comments_and_strings(raw)), header_names(source, raw, list(include_dirs))


def aliases_clash(own, batch_names):
    """True when the source names a namespace alias that the batch gives another target. Aliases
    are compared by their last name: one declared in a namespace and one at file level meet
    wherever a `using namespace` opens the first."""
    def aliases(names):
        return {n.split("=", 1)[0].rsplit("::", 1)[-1]: n.split("=", 1)[1] for n in names if "=" in n}
    theirs = aliases(batch_names)
    return any(name in theirs and theirs[name] != target for name, target in aliases(own).items())


def imports_clash(seen, batch_seen):
    """True when a name the source sees unqualified through `using namespace` comes from another
    namespace in the batch, and one of the two uses it."""
    def imported(names):
        found = {}
        for n in names:
            if n.startswith("::") and "@" in n:
                name, origin = n.split("@", 1)
                entry = found.setdefault(name, [set(), False])
                entry[0].add(origin.removesuffix("@used"))
                entry[1] = entry[1] or origin.endswith("@used")
        return found
    theirs = imported(batch_seen)
    return any(name in theirs and origins ^ theirs[name][0] and (used or theirs[name][1])
               for name, (origins, used) in imported(seen).items())


def main():
    size = int(sys.argv[1])
    with open(sys.argv[2]) as f:
        sources = [line.strip() for line in f if line.strip()]
    include_dirs = [d for d in sys.argv[3:] if os.path.isdir(d)]
    batches = []  # [own names, seen names, count]
    for source in sources:
        own, seen = source_names(source, include_dirs)
        defined = {name for name in own if "=" not in name}
        seen_plain = {name for name in seen if "@" not in name}
        for number, batch in enumerate(batches):
            if batch[2] < size and not (defined & (batch[0] | batch[1]) or seen_plain & batch[0]
                                     or aliases_clash(own, batch[0]) or imports_clash(seen, batch[1])):
                break
        else:
            number = len(batches)
            batches.append([set(), set(), 0])
        batches[number][0].update(own)
        batches[number][1].update(seen)
        batches[number][2] += 1
        print(number, source)


if __name__ == "__main__":
    main()
