#!/usr/bin/env python3
"""Writes the instrument's GUI description resources/Tarsel3_gui.xml from its processor description.

Usage: gen_gui_description.py [--stand-in] [INPUT_XML [OUTPUT_XML]]

INPUT_XML defaults to resources/Tarsel3.xml, OUTPUT_XML to resources/Tarsel3_gui.xml. The file is
committed; rerun the script whenever the host parameters change, and commit both.

LAYOUT. A toolbar on top (the instrument's name, one tab button per page, the four macros and the
master level and tuning as knobs) over pages of module panels, one page shown at a time (a tabbed
group of the description's actions switches them). Each engine module (the parameters' "group_name":
"Osc 1", "Filter 2", "Aux Env 3", ...) is a panel with its name, its knobs in a grid, each labelled
under it, then its switches and lists, each labelled above it. The cable inputs of a module (the
parameters that select a patch source) are lists of the patch sources in the module's panel. A page
stacks sections; a section packs its panels into columns of one width, each panel into the column
that is shortest so far. A knob whose range is centred on zero draws its value arc from the top.
The engine's read-outs, the host's MIDI controller parameters and the hardware's parameters have no
control.

PADS. The keyboard's two XY pads are drawn as pads ("XY_PAD1", "XY_PAD2"), each moving the pin
"<pad> Pin" over both of its parameters ("<pad>_X" to the right, "<pad>_Y" upwards), in place of
their two knobs.

PATCH. The last page is the patch as cables: one cable manager ("Patch") over every cable input,
with an output jack per patch source ("Patch Out k" for source k, coloured by family) and an input
jack per cable input ("Patch In i", in host order), each labelled. The jacks' menus list the
sources by family and the destinations by module. The page holds the whole manager, so switching
pages hides the manager itself, never jacks inside a showing one (which would unplug them).

Each control's component is named after its parameter ("Ctl_" + parameter name), so tests and the
remote console find the filter cutoff as "Ctl_FREQ_FILTRE1"; its tooltip is the parameter's name as
the host shows it. The knobs draw the image strips that tools/gen_knob_strip.py writes at build
time into the bundle's resources ("images/knob/").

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

PATCH_LIST = "PatchSources"
# Parameter groups that get no control: the hardware's and the host's MIDI parameters, read-outs.
SKIPPED_GROUPS = {"MIDI", "Display", "Editor"}

WIDTH = 1580
HEIGHT = 1024
MARGIN = 6
TOOLBAR_H = 66
PAGE_Y = TOOLBAR_H + 4
STATUS_H = 22
GAP = 6

# A knob cell: the knob, then its label under it.
KNOB_W = 53
KNOB_SIZE = 36
KNOB_CELL_H = 58
# A small cell: the label, then a switch (one unit wide) or a list (two units).
SMALL_W = 53
SMALL_CELL_H = 32
CONTROL_H = 17
PANEL_TITLE_H = 18
PANEL_PAD = 6
LABEL_FONT = 10

BACKGROUND = "FF16181C"
TOOLBAR_COLOUR = "FF22262C"
PANEL_COLOUR = "FF2A2F36"
PANEL_TITLE_COLOUR = "FF333A42"
TITLE_COLOUR = "FFE6E6E6"
LABEL_COLOUR = "FF9AA5AE"
VALUE_COLOUR = "FFCFD8DC"
BUTTON_COLOUR = "FF3A4048"
BUTTON_ON_COLOUR = "FF2F8FC0"
ACCENT = "FF4FC3F7"

KNOB_FRAMES = 64

# The pages, each a list of sections (panel width in cells, modules in order). Modules are the
# processor description's "group_name" values; every module with a control must be on one page.
PAGES = [
    ("Voice", [(7, ["Osc 1", "Osc 2", "Osc 3", "Osc 4", "Filter 1", "Filter 2", "Filter 3", "Amp 1", "Amp 2",
                    "Noise", "Voice", "Pads"])]),
    ("Oscillators", [(7, ["Osc 5", "Osc 6", "Osc 7", "Osc 8", "Osc 9", "Osc Driver 1", "Osc Driver 2",
                          "Osc Driver 3"])]),
    ("Modulation", [(7, ["Aux Env 1", "Aux Env 2", "Aux Env 3", "Aux Env 4", "Aux Env 5", "Aux Env 6", "LFO 1",
                         "LFO 2", "Trigger Delay", "Follower 1", "Follower 2", "Follower 3", "Follower 4", "S&H 1",
                         "S&H 2", "Key Follow 1", "Key Follow 2", "Key Follow 3", "Key Follow 4"])]),
    ("Mixer & Effects", [(3, ["Mixer %d" % i for i in range(1, 17)]),
                         (7, ["Effect", "Chorus", "Phaser", "Delay"])]),
    ("Processors", [(7, ["Ring Mod", "Shifter", "Formant", "Filter Bank"])]),
    ("Sequencer", [(7, ["Sequencer"]), (3, ["Seq Step %d" % i for i in range(1, 9)])]),
]
# The page of the patch cables, after the module pages.
PATCH_PAGE = "Patch"
PATCH_CELL_W = 130
PATCH_CELL_H = 20
# The cables are as thick as the first input jack is wide: 8 px keeps a full repaint of 100 cables
# under a frame (bench/CablesBench.cpp).
PATCH_JACK = 8
PATCH_HEADER_H = 18
# The envelopes shown by their shapes: (module, parameter suffix); the editor's eleven roles are
# the levels of points 0..4 and the times of stages 1..4 interleaved, then a second last time and a
# mode (unbound here: "-1").
ENVELOPES_PAGE = "Envelopes"
ENVELOPES = [("Amp 1", "VCA1"), ("Amp 2", "VCA2")] + [("Aux Env %d" % i, "AUX%d" % i) for i in range(1, 7)]
ENVELOPE_ROLES = ["-1", "TEMPS_ATTAQUE_%s", "-1", "TEMPS_SLOP_%s", "NIVEAU_SLOP_%s", "TEMPS_DECAY_%s",
                  "NIVEAU_SUSTAIN_%s", "TEMPS_RELEASE_%s", "-1", "-1", "-1"]
ENVELOPE_W = 380
ENVELOPE_H = 200

# Source families: the first word of a source's name, and the menu title and cable colour of each.
PATCH_FAMILIES = [
    ("Oscillators", "FFE0584F", ["Osc"]),
    ("Filters", "FFF29A3A", ["Filter", "Formant"]),
    ("Envelopes", "FFE8D44D", ["Amp", "Aux"]),
    ("Mixer", "FF7BC96F", ["Mixer"]),
    ("Keyboard", "FF4FC3F7", ["Key", "Keyboard", "Release", "Mod", "Velocity", "Aftertouch"]),
    ("LFOs", "FF9575CD", ["LFO"]),
    ("Sequencer", "FFF06292", ["Seq", "Transport"]),
    ("Modulation", "FF4DB6AC", ["Trigger", "S&H", "Pad", "Follower"]),
    ("Noise & Audio", "FFBDBDBD", ["Noise", "Audio"]),
    ("Processors", "FFA1887F", ["Ring", "Shifter", "Output"]),
]

# The keyboard's two XY pads: each pair "<pad>_X"/"<pad>_Y" is one pad whose pin the pointer moves
# (X to the right, Y upwards), in place of two knobs.
XY_PADS = [("Pads", "PAD1", "Pad 1"), ("Pads", "PAD2", "Pad 2")]
XY_PAD_W = 150
XY_PAD_H = 110
XY_PIN = 14
XY_CELL_H = 13 + XY_PAD_H + 6

# Modules shown in the toolbar instead of a page.
TOOLBAR_MODULES = ["Macros", "Master"]


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def attributes(pairs):
    return "".join(' %s="%s"' % (k, escape(str(v))) for k, v in pairs)


# Words a label under a knob cell (53 px) shortens so that neighbouring labels never overlap; the
# tooltip keeps the parameter's full name.
LABEL_WORDS = [(" Amount", ""), ("Resonance", "Reso"), ("Modulation", "Mod"), ("Frequency", "Freq"),
               ("Threshold", "Thresh"), ("Reference Tone", "A440"), ("Feedback", "Fdbk")]


def short_label(label):
    for long, short in LABEL_WORDS:
        shorter = label.replace(long, short).strip()
        if shorter:
            label = shorter
    return label


def is_bipolar(param):
    low, high = param.get("mapping-min"), param.get("mapping-max")
    try:
        return low is not None and high is not None and float(low) < 0 < float(high) and float(low) == -float(high)
    except ValueError:
        return False


def read_parameters(path):
    """(sizes, modules): the "GUI Size" items and, per module in host order, its controls
    (name, display name, label, kind, bipolar)."""
    root = ET.parse(path).getroot()
    sizes = None
    for param in root.iter("param"):
        if param.get("name") == "GUI Size":
            sizes = [item.get("text") for item in param.findall("item")]
    if not sizes:
        sys.exit("%s has no \"GUI Size\" parameter with items" % path)
    modules = {}
    for param in root.find("vst").findall("param"):
        if param.get("parent_group_name") in SKIPPED_GROUPS or param.get("ismetervalue") == "1":
            continue
        items = [item.get("text") for item in param.findall("item")]
        item_list = param.find("item_list")
        if item_list is not None and item_list.get("name") == PATCH_LIST:
            kind = "combobox"
        elif item_list is not None or items:
            on_off = items == ["Off", "On"] or (item_list is not None and item_list.get("name") in ("OffOn", "OnBelowHalf"))
            kind = "buttoncontrolled" if on_off else "combobox"
        else:
            kind = "knob"
        module = param.get("group_name")
        display = param.get("display_name")
        label = display[len(module):].strip() if display.startswith(module + " ") else display
        modules.setdefault(module, []).append((param.get("name"), display, short_label(label or display), kind,
                                               is_bipolar(param)))
    xy_pads(modules)
    displays = {p.get("name"): p.get("display_name") for p in root.find("vst").findall("param")}
    for module, name in READOUTS:
        if name not in displays or module not in modules:
            sys.exit("no read-out %s for the module %s" % (name, module))
        label = displays[name].replace("Display Pad ", "").replace(" Patch", "")
        modules[module].append((name, displays[name], label, "paramtext", False))
    return sizes, modules


def xy_pads(modules):
    """Replaces the knobs of each XY pad's two parameters by the pad, at the place of its X."""
    for module, pad, label in XY_PADS:
        controls = modules.get(module, [])
        names = [c[0] for c in controls]
        if pad + "_X" not in names or pad + "_Y" not in names:
            sys.exit("no parameters %s_X and %s_Y for the pad of %s" % (pad, pad, module))
        at = names.index(pad + "_X")
        displays = (controls[at][1], controls[names.index(pad + "_Y")][1])
        controls[at] = (pad, displays, label, "xypad", False)
        controls.remove(next(c for c in controls if c[0] == pad + "_Y"))


def xy_pad_lines(control, x, y, w, indent):
    """A pad with its label above it, its pin and the pin's hover overlay."""
    pad, displays, label, _, _ = control
    title = "XY_" + pad
    inner, pin = indent + "\t", indent + "\t\t"
    lines = label_lines("Label_" + pad, label, x, y, w, 13, indent)
    lines.append(indent + "<xypad%s>" % attributes([("title", title), ("x", x + (w - XY_PAD_W) // 2), ("y", y + 13),
                                                     ("w", XY_PAD_W), ("h", XY_PAD_H), ("bg-color", BUTTON_COLOUR),
                                                     ("border", 1), ("border-color", LABEL_COLOUR),
                                                     # The value line names the pad as the host names
                                                     # both parameters, less their axis.
                                                     ("param-tooltip-name",
                                                      os.path.commonprefix(list(displays)).strip())]))
    for axis, display in zip(("X", "Y"), displays):
        lines.append(inner + "<multiple_params%s/>" % attributes([("title", "XYPad " + axis),
                                                                  ("param", "%s_%s" % (pad, axis))]))
    lines += [inner + "<smartcomponent%s>" % attributes([("title", title + " Pin"), ("x", 0), ("y", 0),
                                                         ("w", XY_PIN), ("h", XY_PIN), ("bg-color", ACCENT),
                                                         ("rounded-corners", 15),
                                                         ("rounded-corners-size", XY_PIN // 2)]),
              pin + "<smartcomponent%s/>" % attributes([("title", title + " Pin Hover"), ("x", 3), ("y", 3),
                                                        ("w", XY_PIN - 6), ("h", XY_PIN - 6),
                                                        ("bg-color", TITLE_COLOUR), ("rounded-corners", 15),
                                                        ("rounded-corners-size", (XY_PIN - 6) // 2)]),
              inner + "</smartcomponent>",
              indent + "</xypad>"]
    return lines


def panel_layout(controls, columns):
    """The cells of a module panel columns knobs wide: [(control, x, y, w)] and the panel's height."""
    cells = []
    y = PANEL_TITLE_H + 4
    pads = [c for c in controls if c[3] == "xypad"]
    width = (columns * KNOB_W) // max(1, len(pads))
    for i, control in enumerate(pads):
        cells.append((control, PANEL_PAD + i * width, y, width))
    if pads:
        y += XY_CELL_H
    controls = [c for c in controls if c[3] != "xypad"]
    knobs = [c for c in controls if c[3] == "knob"]
    for i, control in enumerate(knobs):
        cells.append((control, PANEL_PAD + (i % columns) * KNOB_W, y + (i // columns) * KNOB_CELL_H, KNOB_W))
    if knobs:
        y += -(-len(knobs) // columns) * KNOB_CELL_H
    column = 0
    row_y = y
    small = [c for c in controls if c[3] != "knob"]
    for control in small:
        span = 1 if control[3] == "buttoncontrolled" else 2
        if column + span > columns:
            column, row_y = 0, row_y + SMALL_CELL_H
        cells.append((control, PANEL_PAD + column * SMALL_W, row_y, span * SMALL_W))
        column += span
    if small:
        y = row_y + SMALL_CELL_H
    return cells, y + 4


def pack_page(sections, modules):
    """Panels of a page: [(module, x, y, w, h, cells)] and the page's height, each section's panels
    in as many columns of one width as the page holds, each into the shortest column so far."""
    placed = []
    top = 0
    for columns, names in sections:
        width = columns * KNOB_W + 2 * PANEL_PAD
        count = max(1, (WIDTH - 2 * MARGIN + GAP) // (width + GAP))
        count = min(count, len(names))
        left = (WIDTH - count * (width + GAP) + GAP) // 2
        heights = [top] * count
        for name in names:
            if name not in modules:
                sys.exit("no parameters of the module %r" % name)
            cells, height = panel_layout(modules[name], columns)
            column = min(range(count), key=lambda i: heights[i])
            placed.append((name, left + column * (width + GAP), heights[column], width, height, cells))
            heights[column] += height + GAP
        top = max(heights)
    return placed, top - GAP


def label_lines(title, text, x, y, w, h, indent, colour=LABEL_COLOUR, size=LABEL_FONT, justify="c"):
    return [indent + "<label%s/>" % attributes([("title", title), ("x", x), ("y", y), ("w", w), ("h", h),
                                                  ("text", text), ("text-color", colour), ("text-fontsize", size),
                                                  ("text-justify", justify), ("text-fitted", 1),
                                                  ("text-fitted-max-lines", 1), ("text-fitted-max-amount", 0.7),
                                                  ("intercept-mouse", 0)])]


def control_lines(control, x, y, w, stand_in, indent):
    """A control and its label in a cell at (x, y) of width w."""
    name, display, label, kind, bipolar = control
    if kind == "xypad" and not stand_in:
        return xy_pad_lines(control, x, y, w, indent)
    if kind == "xypad":
        return sum((control_lines(("%s_%s" % (name, axis), shown, axis, "knob", False), x + i * KNOB_W, y, KNOB_W,
                                  stand_in, indent) for i, (axis, shown) in enumerate(zip("XY", display))), [])
    common = [("title", "Ctl_" + name), ("param", name)]
    if kind == "knob":
        bounds = [("x", x + (w - KNOB_SIZE) // 2), ("y", y), ("w", KNOB_SIZE), ("h", KNOB_SIZE)]
        label_at = (x, y + KNOB_SIZE + 1, w, 14)
    else:
        bounds = [("x", x + 2), ("y", y + 13), ("w", w - 4), ("h", CONTROL_H)]
        label_at = (x, y, w, 13)
    lines = label_lines("Label_" + name, label, *label_at, indent)
    if stand_in:
        return lines + [indent + "<cpumeter%s/>" % attributes(common + bounds + [("text-color", VALUE_COLOUR)])]
    if kind == "paramtext":
        return lines + [indent + "<paramtext%s/>" % attributes([("title", "Read_" + name), ("param", name)] + bounds +
                                                               [("text-color", ACCENT), ("text-fontsize", 11),
                                                                ("text-justify", "c")])]
    style = {"knob": "BipolarKnob" if bipolar else "Knob", "buttoncontrolled": "Switch", "combobox": "List"}[kind]
    # The value line names the control as the host names its parameter.
    return lines + [indent + "<%s%s/>" % (kind, attributes(common + bounds + [("predefined-style", style),
                                                                               ("param-tooltip-name", display)]))]


def panel_lines(module, x, y, w, h, cells, stand_in, indent):
    ident = module.replace(" ", "_").replace("&", "and")
    inner = indent + "\t"
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Panel_" + ident), ("x", x), ("y", y), ("w", w),
                                                         ("h", h), ("bg-color", PANEL_COLOUR)])]
    lines.append(inner + "<smartcomponent%s/>" % attributes([("title", "Header_" + ident), ("x", 0), ("y", 0),
                                                             ("w", w), ("h", PANEL_TITLE_H),
                                                             ("bg-color", PANEL_TITLE_COLOUR)]))
    lines += label_lines("Title_" + ident, module.upper(), 8, 1, w - 16, PANEL_TITLE_H - 2, inner, TITLE_COLOUR, 11, "l")
    for control, cx, cy, cw in cells:
        lines += control_lines(control, cx, cy, cw, stand_in, inner)
    lines.append(indent + "</smartcomponent>")
    return lines


def toolbar_lines(modules, stand_in, indent):
    """The toolbar: the name, the page tabs, the macros and the master controls."""
    inner = indent + "\t"
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Toolbar"), ("x", 0), ("y", 0), ("w", WIDTH),
                                                         ("h", TOOLBAR_H), ("bg-color", TOOLBAR_COLOUR)])]
    lines += label_lines("Title_Instrument", "TARSEL3", 14, 10, 130, 30, inner, ACCENT, 22, "l")
    x = 160
    for page in page_names():
        width = 28 + 8 * len(page)
        lines.append(inner + "<button%s/>" % attributes([("title", "Tab_" + page.replace(" ", "_").replace("&", "and")),
                                                         ("x", x), ("y", 18), ("w", width), ("h", 28),
                                                         ("text", page), ("predefined-style", "Tab")]))
        x += width + 6
    controls = [c for name in TOOLBAR_MODULES for c in modules.get(name, [])]
    x = WIDTH - MARGIN - len(controls) * KNOB_W
    for control in controls:
        lines += control_lines(control, x, 4, KNOB_W, stand_in, inner)
        x += KNOB_W
    lines.append(indent + "</smartcomponent>")
    return lines


def status_lines(indent):
    """The value line at the bottom: the message manager writes the hovered control's name and the
    engine's text of its value into the label it finds by name."""
    return [indent + "<smartcomponent%s>" % attributes([("title", "StatusBar"), ("x", 0), ("y", HEIGHT - STATUS_H),
                                                        ("w", WIDTH), ("h", STATUS_H), ("bg-color", TOOLBAR_COLOUR)]),
            indent + "\t<autoscroll-label%s/>" % attributes([("title", "Toolbar_bottom_Description"), ("x", 12),
                                                               ("y", 2), ("w", WIDTH - 24), ("h", STATUS_H - 4),
                                                               ("text", ""), ("text-color", VALUE_COLOUR),
                                                               ("text-fontsize", 12), ("text-justify", "l")]),
            indent + "</smartcomponent>"]


# Read-outs of the engine shown as text in a module's panel, under its controls: (module, parameter).
READOUTS = [("Pads", "TEXT_2DPAD1_X"), ("Pads", "TEXT_2DPAD1_Y"), ("Pads", "TEXT_2DPAD2_X"), ("Pads", "TEXT_2DPAD2_Y")]


def styles():
    knob = [("image-nb", KNOB_FRAMES), ("fine-tune", 1)]
    return [("Knob", [("image", "images/knob/knob.png")] + knob),
            ("BipolarKnob", [("image", "images/knob/bipolar.png")] + knob),
            ("Switch", [("text", "Off"), ("text-active", "On"), ("text-color", VALUE_COLOUR),
                        ("text-color-active", TITLE_COLOUR), ("bg-color", BUTTON_COLOUR),
                        ("bg-active-color", BUTTON_ON_COLOUR)]),
            ("List", [("text-color", VALUE_COLOUR)]),
            ("Tab", [("text-color", LABEL_COLOUR), ("text-color-active", TITLE_COLOUR), ("bg-color", BUTTON_COLOUR),
                     ("bg-active-color", BUTTON_ON_COLOUR)])]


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


def page_names():
    return [page for page, _ in PAGES] + [PATCH_PAGE, ENVELOPES_PAGE]


def patch_family(source):
    first = source.split(" ")[0]
    for index, (_, _, words) in enumerate(PATCH_FAMILIES):
        if first in words:
            return index
    sys.exit("the patch source %r belongs to no family" % source)


def read_patch(path):
    """(sources, inputs): the patch sources' names (value index 0 is "None") and the cable inputs
    in host order as (name, display name, module, default source index)."""
    root = ET.parse(path).getroot()
    sources = None
    for item_list in root.iter("item_list"):
        if item_list.get("name") == PATCH_LIST and item_list.findall("item"):
            sources = [item.get("text") for item in item_list.findall("item")]
    if not sources:
        sys.exit("%s lists no patch sources" % path)
    inputs = []
    for param in root.find("vst").findall("param"):
        item_list = param.find("item_list")
        if item_list is not None and item_list.get("name") == PATCH_LIST:
            inputs.append((param.get("name"), param.get("display_name"), param.get("group_name"),
                           int(param.get("default_item", "0"))))
    return sources, inputs


def patch_cell_lines(kind, number, label, x, y, extra, indent):
    """A jack and its label in a cell of the patch page at (x, y)."""
    jack = [("title", "Patch %s %d" % (kind, number)), ("x", x), ("y", y + (PATCH_CELL_H - PATCH_JACK) // 2),
            ("w", PATCH_JACK), ("h", PATCH_JACK)] + extra
    tag = "cableoutput" if kind == "Out" else "cableinput"
    return ([indent + "<%s%s/>" % (tag, attributes(jack))] +
            label_lines("PatchLabel_%s_%d" % (kind, number), label, x + PATCH_JACK + 4, y,
                        PATCH_CELL_W - PATCH_JACK - 8, PATCH_CELL_H, indent, LABEL_COLOUR, LABEL_FONT, "l"))


def patch_page_lines(path, indent):
    """The patch page: the cable manager over every cable input, its sources, then its inputs, each
    in rows of labelled jacks, and the jacks' menus by family and by module."""
    sources, inputs = read_patch(path)
    inner = indent + "\t"
    jacks = inner + "\t"
    height = HEIGHT - STATUS_H - PAGE_Y - MARGIN
    width = WIDTH - 2 * MARGIN
    columns = (width - 2 * PANEL_PAD) // PATCH_CELL_W
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Page_" + PATCH_PAGE), ("x", 0), ("y", PAGE_Y),
                                                          ("w", WIDTH), ("h", HEIGHT - STATUS_H - PAGE_Y)])]
    lines.append(inner + "<cablemanager%s>" % attributes([
        ("title", "Patch"), ("x", MARGIN), ("y", 0), ("w", width), ("h", height), ("bg-color", PANEL_COLOUR),
        ("nb-inputs", len(inputs)), ("nb-outputs", len(sources) - 1), ("none-index", 0)]))
    lines += [jacks + "<multiple_params%s/>" % attributes([("param", name)]) for name, _, _, _ in inputs]
    families = [[] for _ in PATCH_FAMILIES]
    for k, source in enumerate(sources[1:], 1):
        families[patch_family(source)].append(k)
    for (title, _, _), members in zip(PATCH_FAMILIES, families):
        if members:
            lines.append(jacks + "<output-submenu%s/>" % attributes([("title", title),
                                                                    ("display-order", "_".join(map(str, members)))]))
    modules = {}
    for position, (_, _, module, _) in enumerate(inputs):
        modules.setdefault(module, []).append(position)
    for module, positions in modules.items():
        lines.append(jacks + "<input-submenu%s/>" % attributes([("title", module),
                                                               ("display-order", "_".join(map(str, positions)))]))
    y = 2
    for title, count in (("SOURCES", len(sources) - 1), ("DESTINATIONS", len(inputs))):
        lines += label_lines("PatchTitle_" + title, title, PANEL_PAD, y, 200, PATCH_HEADER_H - 2, jacks, TITLE_COLOUR,
                             11, "l")
        y += PATCH_HEADER_H
        for i in range(count):
            cx, cy = PANEL_PAD + (i % columns) * PATCH_CELL_W, y + (i // columns) * PATCH_CELL_H
            if title == "SOURCES":
                colour = PATCH_FAMILIES[patch_family(sources[i + 1])][1]
                lines += patch_cell_lines("Out", i + 1, sources[i + 1], cx, cy,
                                          [("out-target", sources[i + 1]), ("bg-color", colour),
                                           ("cable-color", colour)], jacks)
            else:
                name, display, _, default = inputs[i]
                extra = [("param", name), ("none-index", 0), ("bg-color", BUTTON_COLOUR)]
                if default > 0:
                    extra.append(("bypass-index", default))
                lines += patch_cell_lines("In", i + 1, display, cx, cy, extra, jacks)
        y += -(-count // columns) * PATCH_CELL_H + GAP
    if y > height:
        sys.exit("the patch page is %d px too tall" % (y - height))
    lines += [inner + "</cablemanager>", indent + "</smartcomponent>"]
    return lines


def envelopes_page_lines(path, indent):
    """The envelopes page: one titled panel per envelope, its editor bound by role."""
    names = {p.get("name") for p in ET.parse(path).getroot().find("vst").findall("param")}
    inner = indent + "\t"
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Page_" + ENVELOPES_PAGE), ("x", 0), ("y", PAGE_Y),
                                                          ("w", WIDTH), ("h", HEIGHT - STATUS_H - PAGE_Y)])]
    columns = (WIDTH - 2 * MARGIN + GAP) // (ENVELOPE_W + GAP)
    left = (WIDTH - columns * (ENVELOPE_W + GAP) + GAP) // 2
    for i, (module, suffix) in enumerate(ENVELOPES):
        ident = module.replace(" ", "_")
        x, y = left + (i % columns) * (ENVELOPE_W + GAP), (i // columns) * (ENVELOPE_H + PANEL_TITLE_H + 4 + GAP)
        lines.append(inner + "<smartcomponent%s>" % attributes([("title", "EnvelopePanel_" + ident), ("x", x), ("y", y),
                                                                 ("w", ENVELOPE_W),
                                                                 ("h", ENVELOPE_H + PANEL_TITLE_H + 4),
                                                                 ("bg-color", PANEL_COLOUR)]))
        lines += label_lines("EnvelopeTitle_" + ident, module.upper(), 8, 1, ENVELOPE_W - 16, PANEL_TITLE_H - 2,
                             inner + "\t", TITLE_COLOUR, 11, "l")
        lines.append(inner + "\t<envelopeeditor%s>" % attributes([
            ("title", "Envelope_" + ident), ("x", 4), ("y", PANEL_TITLE_H + 2), ("w", ENVELOPE_W - 8),
            ("h", ENVELOPE_H), ("line-color", ACCENT), ("level-1", 1)]))
        for role in ENVELOPE_ROLES:
            param = role % suffix if "%s" in role else role
            if param != "-1" and param not in names:
                sys.exit("no parameter %s for the envelope of %s" % (param, module))
            lines.append(inner + "\t\t<multiple_params%s/>" % attributes([("param", param)]))
        lines += [inner + "\t</envelopeeditor>", inner + "</smartcomponent>"]
    lines.append(indent + "</smartcomponent>")
    return lines


def main(argv):
    stand_in = "--stand-in" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) > 2 or any(a.startswith("--") and a != "--stand-in" for a in argv):
        sys.exit(__doc__)
    source = paths[0] if paths else os.path.join(ROOT, "resources", "Tarsel3.xml")
    output = paths[1] if len(paths) > 1 else os.path.join(ROOT, "resources", "Tarsel3_gui.xml")

    sizes, modules = read_parameters(source)
    placed_modules = {name for _, sections in PAGES for _, names in sections for name in names}
    missing = set(modules) - placed_modules - set(TOOLBAR_MODULES)
    if missing:
        sys.exit("modules on no page: %s" % ", ".join(sorted(missing)))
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
                                                         ("h", round(HEIGHT * scale))]))
    lines += ["\t</resolutions>", "\t<predefined-styles>"]
    lines += ['\t\t<predefined-style%s/>' % attributes([("title", title)] + pairs) for title, pairs in styles()]
    lines += ["\t</predefined-styles>",
              "\t<sharedcomponents>",
              "\t\t<messagemanager>",
              '\t\t\t<multiple_params param="TOOLTIP_UPDATE"/>',
              '\t\t\t<multiple_params param="TOOLTIP_TEXT"/>',
              "\t\t</messagemanager>",
              "\t</sharedcomponents>",
              "\t<components%s>" % attributes([("x", 0), ("y", 0), ("w", WIDTH), ("h", HEIGHT)]),
              "\t\t<smartcomponent%s/>" % attributes([("title", "Background"), ("x", 0), ("y", 0), ("w", "PW"),
                                                      ("h", "PH"), ("bg-color", BACKGROUND)])]
    lines += toolbar_lines(modules, stand_in, "\t\t")
    for page, sections in PAGES:
        placed, page_height = pack_page(sections, modules)
        if PAGE_Y + page_height > HEIGHT - STATUS_H - MARGIN:
            sys.exit("the page %s is %d px too tall" % (page, PAGE_Y + page_height - HEIGHT + STATUS_H + MARGIN))
        ident = page.replace(" ", "_").replace("&", "and")
        lines.append("\t\t<smartcomponent%s>" % attributes([("title", "Page_" + ident), ("x", 0), ("y", PAGE_Y),
                                                            ("w", WIDTH), ("h", HEIGHT - STATUS_H - PAGE_Y)]))
        for module, x, y, w, h, cells in placed:
            lines += panel_lines(module, x, y, w, h, cells, stand_in, "\t\t\t")
        lines.append("\t\t</smartcomponent>")
    lines += patch_page_lines(source, "\t\t")
    lines += envelopes_page_lines(source, "\t\t")
    lines += status_lines("\t\t")
    lines.append("\t\t<aboutpanel%s/>" % attributes([("title", "AboutPanel"), ("x", WIDTH // 2 - 200),
                                                     ("y", HEIGHT // 2 - 120), ("w", 400), ("h", 240),
                                                     ("hide", 1)]))
    lines += message_popup_lines("\t\t")
    lines += ["\t</components>", "\t<actions>",
              "\t\t<tabbed_group%s>" % attributes([("title", "Pages")])]
    for page in page_names():
        ident = page.replace(" ", "_").replace("&", "and")
        lines.append("\t\t\t<controller%s/>" % attributes([("control", "Tab_" + ident), ("component", "Page_" + ident)]))
    lines += ["\t\t\t<default idx=\"0\"/>", "\t\t</tabbed_group>", "\t</actions>", "</rootnode>"]
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    counts = {}
    for controls in modules.values():
        for control in controls:
            counts[control[3]] = counts.get(control[3], 0) + 1
    print("%d controls (%s) on %d pages, %d x %d" % (sum(counts.values()),
                                                   ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items())),
                                                   len(page_names()), WIDTH, HEIGHT))


if __name__ == "__main__":
    main(sys.argv[1:])
