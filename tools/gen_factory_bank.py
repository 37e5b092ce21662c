#!/usr/bin/env python3
"""Writes the instrument's factory bank: one preset file per sound of presets/FactoryBank.txt.

Usage: gen_factory_bank.py SOURCE DESCRIPTION WRITER OUTPUT_DIR

SOURCE is the bank's text (see its head for the format), DESCRIPTION the processor description
(resources/Tarsel3.xml) whose parameter names, item lists and patch sources the values are checked
against, WRITER the built tarsel_preset_writer, which writes each file in the instrument's own
format. The presets land in OUTPUT_DIR/<bank>/<name>; OUTPUT_DIR is emptied first, so a sound
removed from the source leaves no file behind (it is refused when it holds an input or anything
but an earlier run's bank folders). With --check instead of WRITER and OUTPUT_DIR, the
source is only read and checked.

A value is a number (the host's value, 0 to 1) or a quoted text: an item of the parameter's list
("Poly", "LowPass 12dB", "On") or, for a cable input, the name of a patch source ("Osc 1 Ramp",
"None"). Every sound starts from the bank's "base" block, then its own lines.
"""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

PATCH_LIST = "PatchSources"
HEADER_KEYS = ("bank", "designer")
SOUND_KEYS = ("type", "subtype", "comment", "styles")


def fail(where, message):
    sys.exit("gen_factory_bank: %s: %s" % (where, message))


def read_description(path):
    """name -> None (continuous) or the list of item texts, for every host parameter."""
    root = ET.parse(path).getroot()
    lists = {}
    for item_list in root.iter("item_list"):
        items = [item.get("text") for item in item_list.findall("item")]
        if item_list.get("name") and items:
            lists[item_list.get("name")] = items
    params = {}
    for param in root.find("vst").findall("param"):
        items = [item.get("text") for item in param.findall("item")]
        shared = param.find("item_list")
        if not items and shared is not None:
            items = lists.get(shared.get("name"), [])
        params[param.get("name")] = items or None
    return params


def host_value(where, params, name, text):
    if name not in params:
        fail(where, "the instrument has no parameter %s" % name)
    items = params[name]
    if text.startswith('"'):
        if not text.endswith('"') or len(text) < 2:
            fail(where, "unclosed quote")
        wanted = text[1:-1]
        if items is None:
            fail(where, "%s takes a number, not %r" % (name, wanted))
        if wanted not in items:
            fail(where, "%s has no item %r" % (name, wanted))
        return items.index(wanted) / (len(items) - 1) if len(items) > 1 else 0.0
    try:
        value = float(text)
    except ValueError:
        fail(where, "%r is neither a number nor a quoted item" % text)
    if not 0.0 <= value <= 1.0:
        fail(where, "%s = %s is outside 0..1" % (name, text))
    return value


def read_source(path, params):
    """(header, [sound]); a sound is a dict with name, its descriptive keys and 'values'."""
    header = {}
    base = {}
    sounds = []
    current = None
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            where = "%s:%d" % (path, number)
            line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("comment:") else raw.strip()
            if not line:
                continue
            if line == "base:":
                current = {"name": None, "values": base}
                continue
            key, colon, rest = line.partition(":")
            if colon and "=" not in key:
                key, rest = key.strip(), rest.strip()
                if key == "sound":
                    if not rest or "/" in rest or rest in (".", ".."):
                        fail(where, "a sound needs a plain name")
                    if any(sound["name"] == rest for sound in sounds):
                        fail(where, "two sounds named %r" % rest)
                    current = {"name": rest, "values": dict(base)}
                    sounds.append(current)
                elif key in HEADER_KEYS and current is None:
                    header[key] = rest
                elif key in SOUND_KEYS and current is not None and current["name"]:
                    current[key] = rest
                else:
                    fail(where, "unexpected %r" % key)
                continue
            name, equals, text = line.partition("=")
            if not equals or current is None:
                fail(where, "expected NAME = VALUE inside a block")
            name = name.strip()
            current["values"][name] = host_value(where, params, name, text.strip())
    for key in HEADER_KEYS:
        if key not in header:
            fail(path, "no %s" % key)
    for sound in sounds:
        if "type" not in sound:
            fail(path, "%s has no type" % sound["name"])
    return header, sounds


def styles(name, text):
    """The (group, value) pairs of a "styles:" line: "Group=Value, Value; Group=Value"."""
    pairs = []
    for part in filter(None, (p.strip() for p in text.split(";"))):
        group, equals, values = part.partition("=")
        if not equals or not group.strip():
            fail(name, "styles are Group=Value, Value; not %r" % part)
        pairs += [(group.strip(), v.strip()) for v in values.split(",") if v.strip()]
    return pairs


def check_output(output, inputs):
    """OUTPUT_DIR is emptied before the bank is written: it must hold none of the inputs, and nothing
    but an earlier run's bank folders of preset files, so that a mistyped folder loses nobody's files."""
    real = os.path.realpath(output)
    for path in inputs:
        if os.path.commonpath([real, os.path.realpath(path)]) == real:
            fail(output, "holds %s, an input of this run: give the bank a folder of its own" % path)
    if not os.path.lexists(output):
        return
    if not os.path.isdir(output) or os.path.islink(output):
        fail(output, "is not a folder: give the bank a folder of its own")
    for entry in os.scandir(output):
        inside = list(os.scandir(entry.path)) if entry.is_dir(follow_symlinks=False) else None
        if inside is None or any(not f.is_file(follow_symlinks=False) for f in inside):
            fail(output, "holds %s, which no earlier run wrote: give the bank an empty or new folder" % entry.name)


def write_bank(header, sounds, writer, output, inputs):
    check_output(output, inputs)
    if os.path.isdir(output):
        shutil.rmtree(output)
    folder = os.path.join(output, header["bank"])
    os.makedirs(folder)
    for sound in sounds:
        command = [writer, os.path.join(folder, sound["name"]), sound["name"], header["bank"], sound["type"],
                   "factory", header["designer"]]
        command += ["%s=%.6g" % (name, value) for name, value in sorted(sound["values"].items())]
        if sound.get("subtype"):
            command.append("--subtype=" + sound["subtype"])
        if sound.get("comment"):
            command.append("--comment=" + sound["comment"])
        command += ["--characteristic=%s|%s" % pair for pair in styles(sound["name"], sound.get("styles", ""))]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            fail(sound["name"], "the writer refused it: " + result.stderr.strip())


def main(argv):
    if len(argv) == 4 and argv[3] == "--check":
        header, sounds = read_source(argv[1], read_description(argv[2]))
        print("%s: %d sounds" % (header["bank"], len(sounds)))
        return 0
    if len(argv) != 5:
        sys.exit(__doc__)
    header, sounds = read_source(argv[1], read_description(argv[2]))
    write_bank(header, sounds, argv[3], argv[4], argv[1:4])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
