#!/usr/bin/env python3
"""Writes the instrument's GUI description resources/Tarsel3_gui.xml from its processor description.

Usage: gen_gui_description.py [--stand-in] [INPUT_XML [OUTPUT_XML]]

INPUT_XML defaults to resources/Tarsel3.xml, OUTPUT_XML to resources/Tarsel3_gui.xml. The file is
committed; rerun the script whenever the host parameters change, and commit both.

LAYOUT. One panel per parameter group, top to bottom: Oscillators, Filters, Envelopes, Mixer,
Modulation, Sequencer, Effects, Patch. A panel holds its title at the left and a grid of cells, one
per host parameter in host order. The cable inputs (the parameters that select a patch source) all
go to the Patch panel, each a combo box. Elsewhere a parameter with items is a button when its two
items are "Off" and "On", a combo box otherwise; a continuous parameter is a knob that shows its
value text with its unit. The engine's read-outs, the host's MIDI controller parameters and the
hardware's parameters have no control.

Each control's component is named after its parameter ("Ctl_" + parameter name), so tests and the
remote console find the filter cutoff as "Ctl_FREQ_FILTRE1". The control kinds take their look from
the predefined styles "KnobCell", "ButtonCell" and "ComboCell" at the top of the file.

The resolutions are the items of the "GUI Size" parameter (tools/gen_processor_description.py), the
last one the size the description is drawn at; "__SIZE__" binds the editor's size to it.

--stand-in writes a value display ("cpumeter") in place of every control, for a widget set without
the basic controls. The shared "MessagePopup" (hidden) is always written: the editor shows its messages in it.
"""

import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")

# Which parent groups of the processor description each panel shows.
PANELS = [
    ("Oscillators", ["Oscillators", "Sources"]),
    ("Filters", ["Filters"]),
    ("Envelopes", ["Envelopes", "Amplifiers"]),
    ("Mixer", ["Mixer", "Master"]),
    ("Modulation", ["Modulation", "Keyboard", "Macros"]),
    ("Sequencer", ["Sequencer"]),
    ("Effects", ["Effects", "Processors"]),
    ("Patch", []),
]
PATCH_LIST = "PatchSources"

WIDTH = 1580
MARGIN = 6
TITLE_WIDTH = 86
CELL_W = 52
CELL_H = 18
PITCH_X = 54
PITCH_Y = 20
PANEL_GAP = 4
COLUMNS = (WIDTH - 2 * MARGIN - TITLE_WIDTH - 8) // PITCH_X

BACKGROUND = "FF1C1F23"
PANEL_COLOUR = "FF2A2F36"
TITLE_COLOUR = "FFE6E6E6"
VALUE_COLOUR = "FFCFD8DC"
BUTTON_COLOUR = "FF3A4048"
BUTTON_ON_COLOUR = "FF3A6EA5"

KIND_CELLS = {"knob": 1, "buttoncontrolled": 1, "combobox": 2}


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def attributes(pairs):
    return "".join(' %s="%s"' % (k, escape(str(v))) for k, v in pairs)


def read_parameters(path):
    """(name, display name, parent group, kind) of each host parameter, in host order."""
    root = ET.parse(path).getroot()
    sizes = None
    for param in root.iter("param"):
        if param.get("name") == "GUI Size":
            sizes = [item.get("text") for item in param.findall("item")]
    if not sizes:
        sys.exit("%s has no \"GUI Size\" parameter with items" % path)
    result = []
    for param in root.find("vst").findall("param"):
        items = [item.get("text") for item in param.findall("item")]
        item_list = param.find("item_list")
        if item_list is not None and item_list.get("name") == PATCH_LIST:
            kind, panel = "combobox", "Patch"
        else:
            panel = next((p for p, groups in PANELS if param.get("parent_group_name") in groups), None)
            if panel is None or param.get("ismetervalue") == "1":
                continue
            if item_list is not None or items:
                kind = "buttoncontrolled" if items == ["Off", "On"] or (item_list is not None and item_list.get("name") in ("OffOn", "OnBelowHalf")) else "combobox"
            else:
                kind = "knob"
        result.append((param.get("name"), param.get("display_name"), panel, kind))
    return result, sizes


def layout(parameters):
    """Panels with their cells: (panel, y, height, [(name, display, kind, x, y, w)])."""
    panels = []
    y = MARGIN
    for panel, _ in PANELS:
        cells = []
        column = row = 0
        for name, display, owner, kind in parameters:
            if owner != panel:
                continue
            span = KIND_CELLS[kind]
            if column + span > COLUMNS:
                column, row = 0, row + 1
            x = TITLE_WIDTH + 4 + column * PITCH_X
            cells.append((name, display, kind, x, 4 + row * PITCH_Y, span * PITCH_X - (PITCH_X - CELL_W)))
            column += span
        rows = row + 1 if cells else 1
        height = 8 + rows * PITCH_Y
        panels.append((panel, y, height, cells))
        y += height + PANEL_GAP
    return panels, y - PANEL_GAP + MARGIN


def control_lines(name, display, kind, x, y, w, stand_in, indent):
    pairs = [("title", "Ctl_" + name), ("param", name), ("x", x), ("y", y), ("w", w), ("h", CELL_H)]
    if stand_in:
        return [indent + "<cpumeter%s/>" % attributes(pairs + [("text-color", VALUE_COLOUR)])]
    style = {"knob": "KnobCell", "buttoncontrolled": "ButtonCell", "combobox": "ComboCell"}[kind]
    return [indent + "<%s%s/>" % (kind, attributes(pairs + [("predefined-style", style), ("tooltip", display)]))]


def message_popup_lines(indent):
    """The shared message popup that the editor finds by its title and fills for every message: its
    title, its message (the popup grows or shrinks to it) and two buttons; hidden until shown."""
    inner = indent + "\t"
    width, height = 420, 150
    label = [("text-color", TITLE_COLOUR)]
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR)]
    return [indent + "<message-popup%s>" % attributes([("title", "MessagePopup"), ("x", 0), ("y", 0), ("w", width),
                                                       ("h", height), ("bg-color", PANEL_COLOUR), ("hide", 1)]),
            inner + "<label%s/>" % attributes([("title", "MessagePopup Title"), ("x", 16), ("y", 10),
                                               ("w", width - 32), ("h", 22)] + label),
            inner + "<label%s/>" % attributes([("title", "MessagePopup Message"), ("x", 16), ("y", 40),
                                               ("w", width - 32), ("h", 60), ("text-multiline", 1)] + label),
            inner + "<button%s/>" % attributes([("title", "MessagePopup Buttons 1"), ("x", width - 116),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            inner + "<button%s/>" % attributes([("title", "MessagePopup Buttons 2"), ("x", width - 226),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            indent + "</message-popup>"]


def main(argv):
    stand_in = "--stand-in" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) > 2 or any(a.startswith("--") and a != "--stand-in" for a in argv):
        sys.exit(__doc__)
    source = paths[0] if paths else os.path.join(ROOT, "resources", "Tarsel3.xml")
    output = paths[1] if len(paths) > 1 else os.path.join(ROOT, "resources", "Tarsel3_gui.xml")

    parameters, sizes = read_parameters(source)
    panels, height = layout(parameters)
    design = int(sizes[-1].rstrip("%"))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- generated by tools/gen_gui_description.py from Tarsel3.xml; do not edit. -->",
             '<rootnode syntax_version="2">',
             "\t<constants>",
             '\t\t<string%s/>' % attributes([("name", "__SIZE__"), ("param", "GUI Size")]),
             "\t</constants>",
             "\t<resolutions>"]
    for size in sizes:
        scale = int(size.rstrip("%")) / design
        lines.append("\t\t<resolution%s/>" % attributes([("name", size), ("w", round(WIDTH * scale)),
                                                         ("h", round(height * scale))]))
    lines += ["\t</resolutions>",
              "\t<predefined-styles>",
              '\t\t<predefined-style%s/>' % attributes([("title", "KnobCell"), ("style", "kDraggableText"),
                                                        ("text-color", VALUE_COLOUR)]),
              '\t\t<predefined-style%s/>' % attributes([("title", "ButtonCell"), ("text", "Off"), ("text-active", "On"),
                                                        ("text-color", VALUE_COLOUR),
                                                        ("text-color-active", TITLE_COLOUR),
                                                        ("bg-color", BUTTON_COLOUR),
                                                        ("bg-active-color", BUTTON_ON_COLOUR)]),
              '\t\t<predefined-style%s/>' % attributes([("title", "ComboCell"), ("text-color", VALUE_COLOUR)]),
              "\t</predefined-styles>",
              "\t<sharedcomponents>",
              "\t\t<messagemanager/>",
              "\t</sharedcomponents>",
              "\t<components%s>" % attributes([("x", 0), ("y", 0), ("w", WIDTH), ("h", height)]),
              "\t\t<smartcomponent%s/>" % attributes([("title", "Background"), ("x", 0), ("y", 0), ("w", "PW"),
                                                      ("h", "PH"), ("bg-color", BACKGROUND)])]
    for panel, y, panel_height, cells in panels:
        lines.append("\t\t<smartcomponent%s>" % attributes([("title", "Panel_" + panel), ("x", MARGIN), ("y", y),
                                                            ("w", WIDTH - 2 * MARGIN), ("h", panel_height),
                                                            ("bg-color", PANEL_COLOUR)]))
        lines.append("\t\t\t<label%s/>" % attributes([("title", "Title_" + panel), ("x", 6), ("y", 4),
                                                      ("w", TITLE_WIDTH - 8), ("h", CELL_H), ("text", panel),
                                                      ("text-color", TITLE_COLOUR)]))
        for name, display, kind, x, cy, w in cells:
            lines += control_lines(name, display, kind, x, cy, w, stand_in, "\t\t\t")
        lines.append("\t\t</smartcomponent>")
    lines.append("\t\t<aboutpanel%s/>" % attributes([("title", "AboutPanel"), ("x", WIDTH // 2 - 200),
                                                     ("y", height // 2 - 120), ("w", 400), ("h", 240),
                                                     ("hide", 1)]))
    lines += message_popup_lines("\t\t")
    lines += ["\t</components>", "</rootnode>"]
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    counts = {}
    for _, _, _, kind in parameters:
        counts[kind] = counts.get(kind, 0) + 1
    print("%d controls (%s), %d x %d" % (len(parameters), ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items())),
                                        WIDTH, height))


if __name__ == "__main__":
    main(sys.argv[1:])
