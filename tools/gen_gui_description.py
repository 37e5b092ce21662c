#!/usr/bin/env python3
"""Writes the instrument's GUI description resources/Tarsel3_gui.xml from its processor description.

Usage: gen_gui_description.py [--stand-in] [INPUT_XML [OUTPUT_XML]]

INPUT_XML defaults to resources/Tarsel3.xml, OUTPUT_XML to resources/Tarsel3_gui.xml. The file is
committed; rerun the script whenever the host parameters change, and commit both.

LAYOUT. A toolbar on top (the instrument's name, one tab button per page, the preset toolbar under
the tabs, the four macros and the master level and tuning as knobs, and between them a scope and a
spectrum of the instrument's own output, read through the output stream parameters of Tarsel3.xml's
internal node) over pages of module panels, one page shown at a time (a tabbed
group of the description's actions switches them). Each engine module (the parameters' "group_name":
"Osc 1", "Filter 2", "Aux Env 3", ...) is a panel with its name, its knobs in a grid, each labelled
under it, then its switches and lists, each labelled above it (an on/off switch slides its thumb
right while on; the oscillators' ranges and coarse modes have a down and an up step button beside
their lists), then its jacks: an input jack per cable input (the parameter that selects the patch
source feeding it) and an output jack per patch source the module makes; the Patch page's panels
place their lists, switches and jacks cell by cell (SMALL_ROWS), so that the factory sounds' cables
cross no control. A page
stacks sections; a section packs its panels into columns across the page's whole width, each panel
into the column that is shortest so far (or into the columns the section names); a rack is a row
of slots across the page (RACKS). A page with room to spare gives every row of its panels more
height, and the columns of a section reach down to its bottom (the page's, for the last section),
so that the panels use the page. The cables hang 12 px at most below the line between their jacks. A label is 10 px text on one line, or on two where its
cell is too narrow for one (the row is then as tall as its labels need: the widths are those of the
editor's font, INTER_ADVANCES); a label still too long is cut with an ellipsis, and its tooltip
(shown on hover) is its whole text. The knobs are soft knobs (a value arc on a ring around a centre disc with
a pointer); a knob whose range is centred on its neutral value (bipolar modulation amounts, coarse
and fine tune, pan) draws its value arc from the top and holds the value at the centre with a
magnet, so that the neutral setting is easy to find by hand. The levels of the mixer channels and
of the amplifiers are faders, the oscillators' coarse tunings value fields in semitones that also
take a typed number, the key followers' trigger ends note fields kept in order (VALUE CONTROLS below).
The engine's read-outs, the host's MIDI controller parameters and the hardware's parameters have no
control.

SCREENS. Each filter panel shows its filter's response as the engine computes it (type, cutoff,
resonance, gain; drawn for the multimode model only, the other models being no biquad), and can be
dragged as the cutoff (across) and the resonance (up and down). The filter bank's panel shows its
fourteen bands as bars, the gains signed about 0 dB, the Qs from the bottom. The sequencer's panel
edits its three rows as step sequencers (one bar per step, drawn with the draw, line and erase
tools of the buttons under them); the playing step is the lit one of the engine's step lights. The
rows' values have no other control.

PADS. The keyboard's two XY pads are drawn as pads ("XY_PAD1", "XY_PAD2"), each moving the pin
"<pad> Pin" over both of its parameters ("<pad>_X" to the right, "<pad>_Y" upwards), in place of
their two knobs.

PATCH. The rack's pages (the first is "Patch") lie in one cable manager ("Patch") over every cable
input: the module panels carry the jacks, an output jack per patch source ("Patch Out k" for source
k, coloured by family) and an input jack per cable input ("Patch In i", in host order), each
labelled; an input jack is its parameter's one control. The jacks' menus (right click) list the
sources by family and the destinations by module, so a module on another page is patched from
them. Switching pages hides jacks inside the showing manager: the manager is told that this takes
no module out ("unplug-hidden" 0), keeps their cables and draws a cable while both its jacks show;
every connected jack holds a plug in its source's colour, so a connection to another page is a plug
that names its other end and page ("page-names") and goes there when clicked ("GoToPage").

RACKS. The Oscillators page's first row holds four of oscillators 3 to 9, one per slot of
TRANCHE2U_1..4; the Mixer & Effects page's first row eight of the sixteen mixers, one per slot of
TRANCHE1U_1..8. A rack is a module manager: the strip over each slot names its module and lists
the others (choosing one is one undo step, and a module it takes out of the rack loses its cables);
presets, states and the host move the panels with the slots' values.

MACROS. The status bar's "Macros" switch opens the drawer "macroPanel" over the right of the pages,
so that the controls under it stay in reach: a tab per macro ("Macro Select <i>", a selector standing
for the macro, which makes it the edited one) above its knob, the edited macro's panel ("MacroContent":
per mapping slot a row "Macro Container <n>" with the destination's name and the range's minimum and
maximum knobs, and the macro's value beside it) and "Panel Macro Add Destination", which makes the
next control touched a destination of the edited macro.

BROWSER. The last page is the preset browser: the search bar, the preset count and the chips of the
active filters (a click on one removes it), the banks and
types filter panels (a click on an item filters the list), the "More Filters" button, which opens a
panel over the list with a list each of the styles, the genres, the characteristics and the sound
designers (in the sound-design mode an "Artists" button opens the artists' panel too; a designer or
an artist chosen closes the panel, styles add up until "Show Results"), then the result list in a scroll area
(name, type and designer columns, a heart on liked presets; a click loads the preset) and, right of it, the details
panel of the current preset with its Delete button. The preset toolbar under the tabs shows the
current preset's name (" *" once edited), previous and next, the heart, and the preset list and
settings menus; the settings menu's Save Preset As... opens the save dialog (hidden until then).

Each control's component is named after its parameter ("Ctl_" + parameter name), so tests and the
remote console find the filter cutoff as "Ctl_FREQ_FILTRE1"; its tooltip is the parameter's name as
the host shows it.

The resolutions are the items of the "GUI Size" parameter (tools/gen_processor_description.py), the
last one (100 %) the size the description is drawn at, the others drawn at their share of it (75 %
smaller, 125 % and 150 % larger, fonts included); "__SIZE__" binds the editor's size to it. The scale
corner at the bottom right ("ScaleCorner") resizes the editor to the nearest of them.

--stand-in writes a value display ("cpumeter") in place of every control, for a widget set without
the basic controls. The shared "MessagePopup" (hidden) is always written: the editor shows its messages in it.
"""

import re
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

# A knob cell: the knob, then its label under it (Grid: a page with room makes its cells wider and
# its rows taller).
KNOB_W = 53
KNOB_SIZE = 36
# A small cell: the label, then a switch (one unit wide) or a list (two units, three for a list
# with step buttons).
SWITCH_W = 30
CONTROL_H = 17
PANEL_TITLE_H = 18
PANEL_PAD = 6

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
HEART_COLOUR = "FFC0392B"

# The soft knobs' look: a ring of the value around a centre disc with a pointer; Ctrl or the right
# button drags finely, a double click resets.
KNOB_LOOK = [("fine-tune", 1), ("bg-color", "FF3A4048"), ("fg-color", ACCENT), ("ring-thickness", 0.22),
             ("radius", 0.95), ("ring-rounded-corners", 1), ("center-size", 0.62), ("center-color", "FF1E2227"),
             ("center-hover-color", "FF2A3038"), ("center-value-color", TITLE_COLOUR), ("center-value-width", 0.55),
             ("center-value-thickness", 0.14), ("rounded-center-value", 1), ("ring-hover-color", "FF8AD8FA")]
# Children of a style, by its title: the centred knobs' magnet at their neutral value.
STYLE_CHILDREN = {"CentredKnob": ['<magnet-values norm-values="0.5"/>']}

# Knobs that show on their ring what the engine reports back (its read-out LEDs): the LFO's
# output on its rate, the filter's input level on its input gain, the follower's gate on its
# threshold. Every other plain knob shows a ghost where a MIDI controller in pick-up mode sits.
KNOB_FEEDBACK = dict([("RATE_LFO%d" % n, "LED_LFO%d" % n) for n in (1, 2)] +
                     [("GAIN_FILTRE%d" % n, "LED_FILTER_CUTOFF%d" % n) for n in (1, 2, 3)] +
                     [("SUIVEUR%d_SEUIL" % n, "LED_ENV_FOLLOW%d" % n) for n in (1, 2, 3, 4)])

# The pages, each a list of sections: a rack (its key in RACKS) or panels (panel width in cells,
# modules in order). Modules are the processor description's "group_name" values; every module
# with a control must be on one page.
# The Patch page's panels, whose cables the factory sounds plug, lay their small controls (lists,
# switches, jacks) out cell by cell, by label: each row is its cells from the left, None a cell left
# empty, and KNOBS where the knob rows stand. A cable hangs nearly straight whatever its length (see
# CABLE_SAG) and lies over whatever stands between its ends, so the sound flows from left to right,
# oscillators into filters into amps, each source's outputs down the right edge of its panel facing
# the input at the left edge of the panel beside it. The voice's keyboard gate, which both amps take,
# heads the right edge of the voice between them, a column it keeps empty below the gate; the first
# amp takes it at the foot of its right edge, the second at the head of its own. The second
# oscillator, whose ramp also syncs the first, has its outputs first, right under the first's sync
# input.
KNOBS = "knobs"
SMALL_ROWS = {
    "Osc 1": [KNOBS,
              ["Range", "Coarse Mode", "Ramp"],
              ["Keyboard", "Sequencer", "Sync", "FM 1", "Pulse"],
              ["FM 2", "FM 3", "FM 4", "FM 5", "PWM 1", "PWM 2", "Sine"],
              ["Sync Out", "Pulse Gate", None, None, None, "Sync In", "Triangle"]],
    "Osc 2": [["FM 1", "FM 2", "FM 3", "FM 4", "FM 5", "Sync In", "Ramp"],
              ["PWM 1", "PWM 2", "Sync Out", "Pulse Gate", "Pulse", None, "Sine"],
              [None, None, None, None, None, None, "Triangle"],
              KNOBS,
              ["Range", "Coarse Mode"],
              ["Keyboard", "Sequencer", "Sync"]],
    "Filter 1": [KNOBS,
                 ["Model", "Type", "Keyboard"],
                 ["Audio", "FM 1", "FM 2", "FM 3", "Reso Mod", None, "Filter 1"],
                 [None, "Sequencer"]],
    "Filter 2": [["Audio", "FM 1", "FM 2", "FM 3", "Reso Mod"],
                 [None, "Model", "Type", "Keyboard"],
                 KNOBS,
                 ["Sequencer", None, None, None, None, "Filter 2"]],
    "Amp 1": [KNOBS,
              ["Audio", "Loop", "Retrigger", "Clip", "Chorus Send", "Delay Send", "Filter Bank"],
              ["AM", "Amp Env 1", "Signal Gate", None, None, None, "Envelope Trigger"]],
    "Voice": [["Release Trigger", "Key Range Trigger 1", "Key Range Trigger 2", "Key Range Trigger 3",
               "Key Range Trigger 4", "Mod Wheel", "Keyboard Gate"],
              KNOBS,
              ["Mode", "Count", "Release Notes"],
              ["Legato", "Retrigger", "Glide", "A440", "Velocity", "Aftertouch"],
              ["Transport Playing", "Transport Stopped", "Audio In Left", "Audio In Right"]],
    "Amp 2": [["Audio", None, None, None, None, None, "Envelope Trigger"],
              [None, "Loop", "Retrigger", "Clip", "Chorus Send", "Delay Send", "Filter Bank"],
              KNOBS,
              ["AM", "Amp Env 2", "Signal Gate"]],
}

PAGES = [
    ("Patch", [(7, [["Osc 1", "Osc 2"], ["Filter 1", "Filter 2"], ["Amp 1", "Voice", "Amp 2"],
                    ["Pads", "Filter 3"]])]),
    # The drivers in a row of three and the key followers in a row of four: seven panels in four
    # columns would leave one follower alone in a column twice its height.
    ("Oscillators", [("oscillators",), (7, ["Osc Driver 1", "Osc Driver 2", "Osc Driver 3"]),
                     (7, ["Key Follow 1", "Key Follow 2", "Key Follow 3", "Key Follow 4"])]),
    ("Modulation", [(7, ["Aux Env 1", "Aux Env 2", "Aux Env 3", "Aux Env 4", "Aux Env 5", "Aux Env 6", "LFO 1",
                         "LFO 2", "Trigger Delay", "Follower 1", "Follower 2", "Follower 3", "Follower 4", "S&H 1",
                         "S&H 2", "Noise"])]),
    # The effects, then the processors, in columns that keep the tall ones apart.
    ("Mixer & Effects", [("mixers",), (7, [["Effect", "Chorus", "Phaser"], ["Delay", "Ring Mod", "Shifter"],
                                           ["Formant"], ["Filter Bank"]])]),
    ("Sequencer", [(7, ["Sequencer"]), (3, ["Seq Step %d" % i for i in range(1, 9)])]),
]

# The racks: rows of slots whose parameters (one per slot, TRANCHE2U_k or TRANCHE1U_k) say which of
# the rack's modules stands in each; the module manager places them, and the strip over a slot
# chooses another (a module taken out of the rack loses its connections). The modules are the
# rack's children in the order of the slot parameters' values, arranged so that the slots' default
# values show the modules in their natural order.
class Rack:
    def __init__(self, key, title, param, slots, modules, columns):
        self.key, self.title, self.param, self.slots = key, title, param, slots
        self.modules, self.columns = modules, columns
        self.defaults = list(range(slots))

    def params(self):
        return [self.param % (k + 1) for k in range(self.slots)]

    def child_order(self):
        """The modules in child order: the value each slot holds by default names the module that
        stands there in the natural order, the others follow in order."""
        order = [None] * len(self.modules)
        natural = iter(self.modules)
        for value in self.defaults:
            order[value] = next(natural)
        rest = [m for m in self.modules if m not in order]
        return [m if m is not None else rest.pop(0) for m in order]


RACKS = {rack.key: rack for rack in [
    Rack("oscillators", "Rack_Oscillators", "TRANCHE2U_%d", 4, ["Osc %d" % i for i in range(3, 10)], 7),
    Rack("mixers", "Rack_Mixers", "TRANCHE1U_%d", 8, ["Mixer %d" % i for i in range(1, 17)], 3),
]}
# The strip over each slot that names its module and chooses another: it is the header of the
# panel standing there. Above the slots, the tray of the rack's modules out of the rack, each with
# a plug for every connection it holds.
RACK_SELECTOR_H = PANEL_TITLE_H
RACK_TRAY_H = 18


def read_rack_defaults(path):
    """The slots' default values from the processor description (its internal parameters)."""
    params = {p.get("name"): p for p in ET.parse(path).getroot().iter("param")}
    for rack in RACKS.values():
        defaults = []
        for name in rack.params():
            param = params.get(name)
            if param is None or len(param.findall("item")) != len(rack.modules):
                sys.exit("the rack %s needs %s with one value per module (%d)" % (rack.key, name, len(rack.modules)))
            defaults.append(int(param.get("default_item", "0")))
        if len(set(defaults)) != len(defaults):
            sys.exit("the slots of the rack %s share a default module" % rack.key)
        rack.defaults = defaults


def rack_layout(rack, modules, extra):
    """The rack's panels, [(module, x, y, w, h, cells)] in child order and in the rack's own
    coordinates (a module out of the rack at x 0), and the rack's height."""
    width = WIDTH - 2 * MARGIN
    panel_w = width // rack.slots - GAP
    grid = Grid((panel_w - 2 * PANEL_PAD) // rack.columns, extra)
    layouts = {}
    for name in rack.modules:
        if name not in modules:
            sys.exit("no parameters of the module %r" % name)
        layouts[name] = panel_layout(modules[name], rack.columns, grid)
    # One height for the whole row: every slot looks alike.
    height = max(h + extra_panel_height(name) for name, (_, h) in layouts.items())
    slot_of = {value: slot for slot, value in enumerate(rack.defaults)}
    placed = []
    for value, name in enumerate(rack.child_order()):
        slot = slot_of.get(value)
        # Where the module manager puts a module: trunc(slot x width / slots).
        x = slot * width // rack.slots if slot is not None else 0
        placed.append((name, x, RACK_TRAY_H, panel_w, height, layouts[name][0]))
    return placed, RACK_TRAY_H + height


def rack_element_lines(rack, x, y, w, h, children, stand_in, indent):
    """The rack's module manager over its slot parameters, its panels inside."""
    order = rack.child_order()
    inner = indent + "\t"
    lines = [indent + "<modulemanager%s>" % attributes([
        ("title", rack.title), ("x", x), ("y", y), ("w", w), ("h", h), ("empty-index", -1),
        ("selector-h", RACK_SELECTOR_H), ("tray-h", RACK_TRAY_H), ("module-names", "|".join(order)),
        ("menu-order", "_".join(str(order.index(m)) for m in rack.modules)),
        ("selector-color", PANEL_TITLE_COLOUR), ("selector-hover-color", "FF414953"),
        ("selector-text-color", TITLE_COLOUR), ("tray-chip-color", BUTTON_COLOUR), ("tray-pointed-color", ACCENT)])]
    lines += [inner + "<multiple_params%s/>" % attributes([("param", name)]) for name in rack.params()]
    for module, px, py, pw, ph, cells in children:
        # The slot's strip names the module over its header.
        lines += panel_lines(module, px, py, pw, ph, cells, stand_in, inner, titled=False)
    return lines + [indent + "</modulemanager>"]


# The cables are as thick as the first input jack is wide: 8 px keeps a full repaint of 100 cables
# under a frame (bench/CablesBench.cpp).
PATCH_JACK = 8
# Patch sources made by a module whose name they do not start with.
SOURCE_MODULES = {"Filter 4": "Filter Bank", "Amp Env 1": "Amp 1", "Amp Env 2": "Amp 2", "Output Left": "Effect",
                  "Output Right": "Effect", "Formant Filter": "Formant"}
SOURCE_PREFIX_MODULES = [("Amp 1 ", "Amp 1"), ("Amp 2 ", "Amp 2"), ("Seq Row", "Sequencer"),
                         ("Seq Output", "Sequencer"), ("Seq Gate", "Sequencer"), ("Pad ", "Pads"),
                         ("Noise ", "Noise"), ("Trigger Delay", "Trigger Delay"), ("Shifter", "Shifter")]
# The envelopes shown by their shapes: (module, parameter suffix); the editor's eleven roles are
# the levels of points 0..4 and the times of stages 1..4 interleaved, then a second last time and a
# mode (unbound here: "-1").
ENVELOPES_PAGE = "Envelopes"
ENVELOPES = [("Amp 1", "VCA1"), ("Amp 2", "VCA2")] + [("Aux Env %d" % i, "AUX%d" % i) for i in range(1, 7)]
ENVELOPE_ROLES = ["-1", "TEMPS_ATTAQUE_%s", "-1", "TEMPS_SLOP_%s", "NIVEAU_SLOP_%s", "TEMPS_DECAY_%s",
                  "NIVEAU_SUSTAIN_%s", "TEMPS_RELEASE_%s", "-1", "-1", "-1"]
# The envelope panels share the page: four across, two rows down to the keyboard.
ENVELOPE_COLUMNS = 4
ENVELOPE_ROWS = 2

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

# The page tabs, and the preset toolbar under them.
TAB_Y = 5
TAB_H = 26
PRESET_TOOLBAR_Y = 35
PRESET_TOOLBAR_H = 26
PRESET_TOOLBAR_W = 634
# A page tab's width: padding and a width per letter of its name.
TAB_PAD = 20
TAB_CHAR_W = 7
UNDO_W = 130
# The preset browser's page, after the others.
BROWSER_PAGE = "Browser"
# The filter panels over the result list: (title, the browser's filter).
FILTER_PANELS = [("Banks", "banks"), ("Types", "types")]
FILTER_PANEL_H = 54
DETAILS_W = 360
LIST_Y = 48 + len(FILTER_PANELS) * (FILTER_PANEL_H + 6) + 4

# The playable keyboard: a strip over the bottom of every page, above the value line. Its keys play
# the on-screen note parameters ("KeyboardNote1" is MIDI note 0); five octaves from C2.
KEYBOARD_H = 84
KEYBOARD_Y = HEIGHT - STATUS_H - KEYBOARD_H
KEYBOARD_FIRST_NOTE = 36
KEYBOARD_KEYS = 61
KEYBOARD_PAD = 4

# The key zones of the key followers, drawn as keyboards under their panels' lists: the first and
# last notes of the trigger zone and the pivot as root, each also a list above.
KEY_ZONE_FIRST_NOTE = 24
KEY_ZONE_KEYS = 85
KEY_ZONE_H = 40
KEY_ZONES = {"Key Follow %d" % n: [("SEUIL_INF_TRIG%d" % n, "FirstNote"), ("SEUIL_SUP_TRIG%d" % n, "LastNote"),
                                   ("PIVOT_SUIVIT%d" % n, "RootNote")] for n in range(1, 5)}

# The keyboard's two XY pads: each pair "<pad>_X"/"<pad>_Y" is one pad whose pin the pointer moves
# (X to the right, Y upwards), in place of two knobs.
XY_PADS = [("Pads", "PAD1", "Pad 1"), ("Pads", "PAD2", "Pad 2")]
XY_PAD_W = 150
XY_PAD_H = 110
XY_PIN = 14
XY_CELL_H = 13 + XY_PAD_H + 6

# The scale corner at the bottom right: dragged, it scales the whole editor and lets go at the
# nearest of the "GUI Size" sizes, from MIN_SCALE of the size the description is drawn at up to the
# largest size.
CORNER = 16
MIN_SCALE = 0.7

# Modules shown in the toolbar instead of a page.
TOOLBAR_MODULES = ["Macros", "Master"]


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def attributes(pairs):
    return "".join(' %s="%s"' % (k, escape(str(v))) for k, v in pairs)


# Words a label shortens so that it fits its cell more often; the tooltip keeps the parameter's
# full name.
LABEL_WORDS = [(" Amount", ""), ("Resonance", "Reso"), ("Modulation", "Mod"), ("Frequency", "Freq"),
               ("Threshold", "Thresh"), ("Reference Tone", "A440"), ("Feedback", "Fdbk")]


def short_label(label):
    for long, short in LABEL_WORDS:
        shorter = label.replace(long, short).strip()
        if shorter:
            label = shorter
    return label


# ---- labels: how wide a text is drawn, and on how many lines a cell's label goes ----

# The advance widths of Inter Regular (the editor's font) for the characters 32..126, in font units;
# the toolkit draws a font of height h with (ascent + descent) = h, here 3408 units.
INTER_ADVANCES = [792, 784, 1136, 1776, 1796, 2288, 1800, 624, 1020, 1020, 1408, 1856, 788, 1296, 776, 1004, 1760,
                  1308, 1704, 1792, 1808, 1712, 1756, 1608, 1736, 1756, 776, 788, 1856, 1856, 1856, 1428, 2636, 1904,
                  1832, 2048, 2024, 1684, 1652, 2092, 2084, 744, 1528, 1836, 1584, 2504, 2120, 2144, 1788, 2144, 1800,
                  1796, 1808, 2088, 1904, 2672, 1808, 1872, 1760, 1020, 1004, 1020, 1320, 1272, 1400, 1588, 1748, 1572,
                  1748, 1640, 1016, 1716, 1664, 668, 668, 1532, 668, 2448, 1648, 1680, 1716, 1716, 1048, 1472, 1024,
                  1636, 1568, 2288, 1520, 1568, 1524, 1020, 920, 1020, 1856]
INTER_HEIGHT_UNITS = 3408


def text_width(text, size):
    """The width of a text drawn in Inter at a font height (pixels), as the toolkit lays it out; the
    toolkit's hinted glyphs come out a little wider than the font's own advances say."""
    units = sum(INTER_ADVANCES[ord(c) - 32] if 32 <= ord(c) < 127 else 2000 for c in text)
    return units * size / INTER_HEIGHT_UNITS * 1.06 + 1


# A control's label: 10 px text on lines 12 px apart, at most two lines; a text that is still too
# long is cut with an ellipsis at its end and shows whole in the value line when hovered.
LABEL_FONT = 10
LABEL_LINE_H = 12
LABEL_MAX_LINES = 2
# Labels of neighbouring cells keep this much space between them.
LABEL_GAP = 2


def label_line_count(text, width):
    """1 when the text fits the width on one line, 2 when its words fit two lines, else 1 (cut)."""
    room = width - 1
    if text_width(text, LABEL_FONT) <= room:
        return 1
    words = text.split(" ")
    for cut in range(1, len(words)):
        if (text_width(" ".join(words[:cut]), LABEL_FONT) <= room
                and text_width(" ".join(words[cut:]), LABEL_FONT) <= room):
            return 2
    return 1


def control_label_lines(title, text, x, y, w, lines, indent, justify="c"):
    """A control's label in its cell's label box: its lines, cut with an ellipsis past them; its
    tooltip is the whole text."""
    pairs = [("title", title), ("x", x + LABEL_GAP // 2), ("y", y), ("w", w - LABEL_GAP), ("h", LABEL_LINE_H * lines),
             ("text", text), ("text-color", LABEL_COLOUR), ("text-fontsize", LABEL_FONT), ("text-justify", justify),
             ("text-ellipsize", 1)]
    if lines > 1:
        pairs.append(("text-multiline", 1))
    return [indent + "<label%s/>" % attributes(pairs + [("tooltip", text)])]


# Mapping tables whose middle entry is the neutral value of a centred knob.
CENTRED_TABLES = {"BipolarAmount", "FineTuneSemitones"}


def is_centred(param):
    """Whether a knob's neutral value is the middle of its range: a range symmetric around zero, a
    centred mapping table or a pan."""
    return (is_bipolar(param) or param.get("mapping-table") in CENTRED_TABLES
            or param.get("display_name", "").endswith(" Pan"))


def is_bipolar(param):
    low, high = param.get("mapping-min"), param.get("mapping-max")
    try:
        return low is not None and high is not None and float(low) < 0 < float(high) and float(low) == -float(high)
    except ValueError:
        return False


def read_parameters(path):
    """(sizes, modules): the "GUI Size" items and, per module in host order, its controls
    (name, display name, label, kind, centred)."""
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
            kind = "jack"
        elif item_list is not None or items:
            on_off = items == ["Off", "On"] or (item_list is not None and item_list.get("name") in ("OffOn", "OnBelowHalf"))
            kind = "buttoncontrolled" if on_off else "combobox"
        else:
            kind = "knob"
        module = param.get("group_name")
        display = param.get("display_name")
        label = display[len(module):].strip() if display.startswith(module + " ") else display
        modules.setdefault(module, []).append((param.get("name"), display, short_label(label or display), kind,
                                               is_centred(param)))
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
    lines = control_label_lines("Label_" + pad, label, x, y, w, 1, indent)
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


class Grid:
    """The cells of a panel: the width of a knob cell (a small cell is as wide), the knob's size and
    the extra height every row gets on a page with room to spare. A row stands in the middle of its
    grown height, so that the panel's last row leaves no more under it than its first leaves over it."""

    def __init__(self, cell_w=KNOB_W, extra=0):
        self.cell_w = cell_w
        self.extra = extra
        self.knob = KNOB_SIZE + min(extra, cell_w - KNOB_SIZE - 9, 8)

    def knob_row_h(self, lines):
        return self.knob + 1 + LABEL_LINE_H * lines + 5 + self.extra

    def small_row_h(self, lines):
        return LABEL_LINE_H * lines + 1 + CONTROL_H + 3 + self.extra // 2

    def knob_row_top(self):
        """How far a knob row's cells stand under the row's top."""
        return self.extra // 2

    def small_row_top(self):
        return self.extra // 4


def label_of(control):
    return control[2] if control[3] != "xypad" else ""


def panel_layout(controls, columns, grid=None, template=None):
    """The cells of a module panel columns cells wide, [(control, x, y, w, lines, knob)], and the
    panel's height. A row is as tall as its labels need: two lines where one does not hold them.
    The small controls come after the knobs, the jacks last; a template (see SMALL_ROWS) places them
    cell by cell instead."""
    grid = grid or Grid()
    cw = grid.cell_w
    cells = []
    y = PANEL_TITLE_H + 4
    pads = [c for c in controls if c[3] == "xypad"]
    width = (columns * cw) // max(1, len(pads))
    for i, control in enumerate(pads):
        cells.append((control, PANEL_PAD + i * width, y + grid.knob_row_top(), width, 1, grid.knob))
    if pads:
        y += XY_CELL_H + grid.extra
    controls = [c for c in controls if c[3] != "xypad"]
    small = [c for c in controls if c[3] not in KNOB_CELL_KINDS + ("keyboardselector", "jack", "source")]
    # The jacks: inputs, then outputs.
    jacks = [c for c in controls if c[3] == "jack"] + [c for c in controls if c[3] == "source"]

    def span_of(control):
        return 1 if control[3] in ("buttoncontrolled", "jack", "source") else (3 if is_stepped(control) else 2)

    def place_rows(rows):
        """rows: lists of (control or None, column, span)."""
        nonlocal y
        for members in rows:
            placed = [(c, column, span) for c, column, span in members if c is not None]
            lines = max([label_line_count(label_of(c), span * cw - LABEL_GAP) for c, _, span in placed] or [1])
            for control, column, span in placed:
                cells.append((control, PANEL_PAD + column * cw, y + grid.small_row_top(), span * cw, lines, grid.knob))
            y += grid.small_row_h(lines)

    def flow(members_in_order):
        rows, row, column = [], [], 0
        for control in members_in_order:
            span = span_of(control)
            if column + span > columns:
                rows.append(row)
                row, column = [], 0
            row.append((control, column, span))
            column += span
        if row:
            rows.append(row)
        return rows

    def knob_rows():
        nonlocal y
        knobs = [c for c in controls if c[3] in KNOB_CELL_KINDS]
        for row in range(0, len(knobs), columns):
            members = knobs[row:row + columns]
            lines = max(label_line_count(label_of(c), cw - LABEL_GAP) for c in members)
            for i, control in enumerate(members):
                cells.append((control, PANEL_PAD + i * cw, y + grid.knob_row_top(), cw, lines, grid.knob))
            y += grid.knob_row_h(lines)

    if template is None:
        knob_rows()
        place_rows(flow(small + jacks))
    else:
        by_label = {label_of(c): c for c in small + jacks}
        if len(by_label) != len(small + jacks):
            sys.exit("a panel laid out by template has two small controls of one label")
        used = set()
        for entry in template:
            if entry == KNOBS:
                knob_rows()
                continue
            row, column = [], 0
            for label in entry:
                if label is not None and (label not in by_label or label in used):
                    sys.exit("the template names %r, which its panel lacks or places twice" % label)
                control = by_label.get(label)
                span = span_of(control) if control is not None else 1
                row.append((control, column, span))
                used.add(label)
                column += span
            if column > columns:
                sys.exit("a template row is %d cells wide, more than %d" % (column, columns))
            place_rows([row])
        if used - {None} != set(by_label):
            sys.exit("the template leaves out %s" % ", ".join(sorted(set(by_label) - used)))
    for control in [c for c in controls if c[3] == "keyboardselector"]:
        cells.append((control, PANEL_PAD, y + 4, columns * cw, 1, grid.knob))
        y += KEY_ZONE_H + 8
    return cells, y + 4


def is_stepped(control):
    return control[3] == "combobox" and STEPPED_LIST.match(control[0]) is not None


def section_width(columns, cell_w=KNOB_W):
    return columns * cell_w + 2 * PANEL_PAD


def section_layout(section, modules, extra):
    """A section of panels as it packs without room to fill: its columns' width, its grid and the
    modules of each column. The panels go into as many columns of one width as the page holds, each
    into the shortest column so far, unless the section names its columns."""
    columns, names = section
    # Names given as lists are the columns themselves.
    stacks = names if isinstance(names[0], list) else None
    count = max(1, (WIDTH - 2 * MARGIN + GAP) // (section_width(columns) + GAP))
    count = len(stacks) if stacks else min(count, len(names))
    # The panels take the page's width: what is left is shared among their cells.
    width = (WIDTH - 2 * MARGIN + GAP) // count - GAP
    grid = Grid((width - 2 * PANEL_PAD) // columns, extra)
    heights = [0] * count
    members = [[] for _ in range(count)]
    order = [(name, i) for i, stack in enumerate(stacks) for name in stack] if stacks else \
        [(name, None) for name in names]
    for name, stack in order:
        if name not in modules:
            sys.exit("no parameters of the module %r" % name)
        cells, height = panel_layout(modules[name], columns, grid, SMALL_ROWS.get(name))
        height += extra_panel_height(name)
        column = stack if stack is not None else min(range(count), key=lambda i: heights[i])
        members[column].append(name)
        heights[column] += height + GAP
    return width, grid, members, max(heights) - GAP


def takes_room(members):
    """Whether every column of a section holds a panel with a screen, which can take a page's room
    without spreading the controls of any panel apart."""
    return all(any(extra_panel_height(name) for name in stack) for stack in members)


def pack_page(sections, modules, extra=0, room=None):
    """Panels of a page, [(module, x, y, w, h, cells, grown)], its racks [(rack, x, y, w, h,
    children)] and the page's height. A section is a rack (a row of slots across the page) or panels
    in columns (see section_layout). Given the page's room, what the sections leave of it goes to
    those whose every column has a screen to grow, else to the last section; the columns of each
    section then reach down to its bottom (see stretch_column)."""
    laid = []
    for section in sections:
        if isinstance(section[0], str):
            rack = RACKS[section[0]]
            children, height = rack_layout(rack, modules, extra)
            laid.append((rack, children, height))
        else:
            width, grid, members, height = section_layout(section, modules, extra)
            laid.append((section[0], (width, grid, members), height))
    given = [0] * len(laid)
    left = (room - (sum(height for _, _, height in laid) + GAP * (len(laid) - 1))) if room is not None else 0
    if left > 0:
        takers = [i for i, (columns, layout, _) in enumerate(laid)
                  if not isinstance(columns, Rack) and takes_room(layout[2])]
        takers = takers or [len(laid) - 1]
        for n, i in enumerate(takers):
            given[i] = left // len(takers) + (1 if n < left % len(takers) else 0)
    placed, racks = [], []
    top = 0
    for (columns, layout, height), grow in zip(laid, given):
        if isinstance(columns, Rack):
            racks.append((columns, MARGIN, top, WIDTH - 2 * MARGIN, height, layout))
            top += height + GAP
            continue
        width, grid, members = layout
        bottom = top + height + grow
        for column, stack in enumerate(members):
            x = MARGIN + column * (width + GAP)
            for name, y, h, cells, grown in stretch_column(stack, modules, columns, grid, top,
                                                           bottom if room is not None else None):
                placed.append((name, x, y, width, h, cells, grown))
        top = bottom + GAP
    return placed, racks, top - GAP


def stretch_column(names, modules, columns, grid, top, bottom):
    """A column of panels from top, [(module, y, h, cells, grown)]. Down to bottom when one is given,
    so that no column ends above its neighbours and leaves a hole in the page: its rows grow first
    (up to MAX_COLUMN_EXTRA_ROW_H more than the page's), then the screens of its panels take what is
    left (grown is how much taller a panel's screens are). A column without a screen grows its rows
    further. Every panel stays as tall as its content: no panel keeps an empty band at its foot."""
    def lay(extra):
        column_grid = Grid(grid.cell_w, extra)
        laid, y = [], top
        for name in names:
            cells, height = panel_layout(modules[name], columns, column_grid, SMALL_ROWS.get(name))
            height += extra_panel_height(name)
            laid.append((name, y, height, cells, 0))
            y += height + GAP
        return laid, y - GAP

    laid, end = lay(grid.extra)
    if bottom is None:
        return laid
    screens = [i for i, name in enumerate(names) if extra_panel_height(name)]
    most = grid.extra + MAX_COLUMN_EXTRA_ROW_H if screens else bottom - top
    for extra in range(grid.extra + 2, most + 1, 2):
        tried, tried_end = lay(extra)
        if tried_end > bottom:
            break
        laid, end = tried, tried_end
    if not laid or end >= bottom:
        return laid
    # The screens take what is left; without one, the few pixels the rows' steps leave are shared.
    takers = screens or list(range(len(laid)))
    share, rest = divmod(bottom - end, len(takers))
    shifted, moved = [], 0
    for i, (name, y, height, cells, _) in enumerate(laid):
        grown = (share + (1 if takers.index(i) < rest else 0)) if i in takers else 0
        shifted.append((name, y + moved, height + grown, cells, grown))
        moved += grown
    return shifted


def fill_page(sections, modules):
    """The page laid out with as much extra height per row as keeps it inside the page: the panels
    use the page instead of leaving its lower part empty."""
    room = KEYBOARD_Y - MARGIN - PAGE_Y
    best = pack_page(sections, modules, 0, room)
    for extra in range(2, MAX_EXTRA_ROW_H + 1, 2):
        tried = pack_page(sections, modules, extra, room)
        if tried[2] > room:
            break
        best = tried
    return best


# The most a row grows on a page with room: more would spread a panel's controls apart. A column
# shorter than its neighbours grows its rows by as much again before its panels are lengthened.
MAX_EXTRA_ROW_H = 24
MAX_COLUMN_EXTRA_ROW_H = 24


def label_lines(title, text, x, y, w, h, indent, colour=LABEL_COLOUR, size=LABEL_FONT, justify="c"):
    return [indent + "<label%s/>" % attributes([("title", title), ("x", x), ("y", y), ("w", w), ("h", h),
                                                  ("text", text), ("text-color", colour), ("text-fontsize", size),
                                                  ("text-justify", justify), ("text-fitted", 1),
                                                  ("text-fitted-max-lines", 1), ("text-fitted-max-amount", 0.7),
                                                  ("intercept-mouse", 0)])]


def control_lines(control, x, y, w, stand_in, indent, label_lines_count=1, knob=KNOB_SIZE):
    """A control and its label in a cell at (x, y) of width w; the label takes label_lines_count
    lines (under a knob of size knob, over any other control)."""
    name, display, label, kind, centred = control
    if kind == "keyboardselector":
        return key_zone_lines(name, x, y, w, indent)
    if kind in ("jack", "source"):
        return jack_lines(control, x, y, w, indent, label_lines_count)
    if kind == "xypad" and not stand_in:
        return xy_pad_lines(control, x, y, w, indent)
    if kind in VALUE_CONTROL_LINES and not stand_in:
        return VALUE_CONTROL_LINES[kind](control, x, y, w, indent, label_lines_count, knob)
    if kind in VALUE_CONTROL_LINES:
        kind = "combobox" if kind == "triggerbound" else "knob"
        control = (name, display, label, kind, centred)
    if kind == "xypad":
        return sum((control_lines(("%s_%s" % (name, axis), shown, axis, "knob", False), x + i * KNOB_W, y, KNOB_W,
                                  stand_in, indent) for i, (axis, shown) in enumerate(zip("XY", display))), [])
    common = [("title", "Ctl_" + name), ("param", name)]
    label_h = LABEL_LINE_H * label_lines_count
    if kind == "knob":
        bounds = [("x", x + (w - knob) // 2), ("y", y), ("w", knob), ("h", knob)]
        lines = control_label_lines("Label_" + name, label, x, y + knob + 1, w, label_lines_count, indent)
    else:
        top = y + label_h + 1
        bounds = [("x", x + 2), ("y", top), ("w", w - 4), ("h", CONTROL_H)]
        lines = control_label_lines("Label_" + name, label, x, y, w, label_lines_count, indent)
    if stand_in:
        return lines + [indent + "<cpumeter%s/>" % attributes(common + bounds + [("text-color", VALUE_COLOUR)])]
    if kind == "paramtext":
        return lines + [indent + "<paramtext%s/>" % attributes([("title", "Read_" + name), ("param", name)] + bounds +
                                                               [("text-color", ACCENT), ("text-fontsize", 11),
                                                                ("text-justify", "c")])]
    if kind == "buttoncontrolled":
        # An on/off parameter is a switch whose thumb slides to the right while on.
        bounds = [("x", x + (w - SWITCH_W) // 2), ("y", dict(bounds)["y"]), ("w", SWITCH_W), ("h", CONTROL_H)]
        return lines + [indent + "<ibutton%s/>" % attributes(common + bounds + [("predefined-style", "ToggleSwitch"),
                                                                                 ("param-tooltip-name", display)])]
    if kind == "combobox" and STEPPED_LIST.match(name):
        return lines + stepped_list_lines(common, x, dict(bounds)["y"], w, display, indent)
    style = {"knob": "CentredKnob" if centred else "Knob", "combobox": "List"}[kind]
    feedback = KNOB_FEEDBACK.get(name) if kind == "knob" and not centred else None
    if feedback:
        style = "FeedbackKnob"
    # The knob's look, feature set and magnet come with its style.
    tag = "softknob" if kind == "knob" else kind
    # The value line names the control as the host names its parameter.
    element = attributes(common + bounds + [("predefined-style", style), ("param-tooltip-name", display)])
    if feedback:
        return lines + [indent + "<%s%s>" % (tag, element),
                        indent + "\t<multiple_params%s/>" % attributes([("param", feedback), ("title", "feedback")]),
                        indent + "</%s>" % tag]
    return lines + [indent + "<%s%s/>" % (tag, element)]


# The lists stepped through with a down and an up button beside them: the oscillators' ranges and
# coarse modes, whose neighbouring values are the ones tried in turn.
STEPPED_LIST = re.compile(r"^RANGE_(ACCORD_)?OSC\d+$")
STEP_W = 16


def stepped_list_lines(common, x, top, w, display, indent):
    """A list with its down and up step buttons at its right (its top at top); the steps stop at the
    ends."""
    name = dict(common)["param"]
    list_w = w - 4 - 2 * (STEP_W + 2)
    lines = [indent + "<combobox%s/>" % attributes(common + [("x", x + 2), ("y", top), ("w", list_w),
                                                             ("h", CONTROL_H), ("predefined-style", "List"),
                                                             ("param-tooltip-name", display)])]
    for i, (suffix, text, step) in enumerate((("Down", "-", -1), ("Up", "+", 1))):
        lines.append(indent + "<ibutton%s/>" % attributes([("title", "Step_%s_%s" % (name, suffix)), ("param", name),
                                                           ("x", x + 2 + list_w + 2 + i * (STEP_W + 2)),
                                                           ("y", top), ("w", STEP_W), ("h", CONTROL_H),
                                                           ("predefined-style", "Step"), ("text", text),
                                                           ("increment", step), ("param-tooltip-name", display)]))
    return lines


def panel_lines(module, x, y, w, h, cells, stand_in, indent, titled=True, grown=0):
    """A module panel; its screens (if any) under its controls, grown taller than they are alone."""
    ident = module.replace(" ", "_").replace("&", "and")
    inner = indent + "\t"
    # A panel fills its whole rectangle with an opaque colour: marked opaque, what lies under it
    # (the page, the rack, the window's translucent background) is not painted there.
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Panel_" + ident), ("x", x), ("y", y), ("w", w),
                                                         ("h", h), ("bg-color", PANEL_COLOUR), ("is-opaque", 1)])]
    lines.append(inner + "<smartcomponent%s/>" % attributes([("title", "Header_" + ident), ("x", 0), ("y", 0),
                                                             ("w", w), ("h", PANEL_TITLE_H),
                                                             ("bg-color", PANEL_TITLE_COLOUR)]))
    if titled:
        lines += label_lines("Title_" + ident, module.upper(), 8, 1, w - 16, PANEL_TITLE_H - 2, inner, TITLE_COLOUR, 11,
                             "l")
    for control, cx, cy, cw, label_count, knob in cells:
        lines += control_lines(control, cx, cy, cw, stand_in, inner, label_count, knob)
    lines += extra_panel_lines(module, w, h - extra_panel_height(module) - grown, stand_in, inner, grown)
    lines.append(indent + "</smartcomponent>")
    return lines


def toolbar_lines(modules, stand_in, indent):
    """The toolbar: the name, the page tabs, the macros and the master controls."""
    inner = indent + "\t"
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Toolbar"), ("x", 0), ("y", 0), ("w", WIDTH),
                                                         ("h", TOOLBAR_H), ("bg-color", TOOLBAR_COLOUR)])]
    # Above the A/B switch (y 35).
    lines += label_lines("Title_Instrument", "TARSEL3", 14, 6, 130, 28, inner, ACCENT, 22, "l")
    x = 160
    for page in page_names():
        width = TAB_PAD + TAB_CHAR_W * len(page)
        lines.append(inner + "<button%s/>" % attributes([("title", "Tab_" + page.replace(" ", "_").replace("&", "and")),
                                                         ("x", x), ("y", TAB_Y), ("w", width), ("h", TAB_H),
                                                         ("text", page), ("predefined-style", "Tab")]))
        x += width + 6
    # Under the tabs: the preset toolbar, then undo and redo; the output views take the toolbar's
    # whole height right of both rows.
    lines += preset_toolbar_lines(inner)
    lines += ab_lines(inner)
    undo_x = 160 + PRESET_TOOLBAR_W + 12
    lines += undo_lines(undo_x, PRESET_TOOLBAR_Y, PRESET_TOOLBAR_H, inner)
    learn_x = undo_x + UNDO_W + 6
    lines += midi_learn_button_lines(learn_x, PRESET_TOOLBAR_Y, PRESET_TOOLBAR_H, inner)
    controls = [c for name in TOOLBAR_MODULES for c in modules.get(name, [])]
    lines += output_view_lines(max(x, learn_x + MIDI_LEARN_W), WIDTH - MARGIN - len(controls) * KNOB_W, inner)
    x = WIDTH - MARGIN - len(controls) * KNOB_W
    for control in controls:
        lines += control_lines(control, x, 4, KNOB_W, stand_in, inner)
        x += KNOB_W
    lines.append(indent + "</smartcomponent>")
    return lines


# The instrument's own output, shown in the toolbar between the page tabs and the knobs: a scope
# and a spectrum of the left channel, read through the stream parameters of the output tap, each
# display from a stream of its own (a display takes what it reads); the scope locks to the period
# of the notes that sound, whose frequencies the framework keeps in "ScopeFrequencies".
OUTPUT_VIEW_W = 104
OUTPUT_VIEW_H = TOOLBAR_H - 8
OUTPUT_STREAM = "OutputStreamLeft"
SCOPE_STREAM = "ScopeStreamLeft"
SCOPE_FREQUENCIES = "ScopeFrequencies"
OUTPUT_VIEW_COLOUR = "FF101215"


def output_view_lines(left, right, indent):
    """The output scope ("OutputScope") and spectrum ("OutputSpectrum"), side by side and centred
    in the toolbar's free space from left to right."""
    needed = 2 * OUTPUT_VIEW_W + 3 * GAP
    if right - left < needed:
        sys.exit("the toolbar has %d px for the output views, %d needed" % (right - left, needed))
    x = left + (right - left - needed) // 2 + GAP
    view = [("y", 4), ("w", OUTPUT_VIEW_W), ("h", OUTPUT_VIEW_H), ("bg-color", OUTPUT_VIEW_COLOUR)]
    # The scope's text lines would cover a trace this small: they are drawn transparent. The toolbar
    # paints its own background, which would hide a spectrum drawn in the OpenGL pass beneath it:
    # the spectrum is painted by the toolkit ("opengl" 0).
    scope = [("title", "OutputScope"), ("x", x)] + view + [("text-color", "00000000")]
    spectrum = [("title", "OutputSpectrum"), ("x", x + OUTPUT_VIEW_W + GAP)] + view + [
        ("param", OUTPUT_STREAM), ("display-mode", "plain-curve"), ("spectrum-color", ACCENT),
        ("spectrum-outline-color", ACCENT), ("spectrum-curve-thickness", 1.5), ("min-frequency", 20),
        ("max-frequency", 20000), ("min-db", -96), ("max-db", 0), ("db-lines-interval", 24),
        ("grid-color", "FF22262C"), ("grid-highlight-color", "FF333A42"), ("display-frequency-labels", 0),
        ("display-amplitude-labels", 0), ("opengl", 0)]
    return [indent + "<oscilloscope%s>" % attributes(scope),
            indent + "\t<multiple_params%s/>" % attributes([("param", SCOPE_STREAM)]),
            indent + "\t<multiple_params%s/>" % attributes([("param", SCOPE_FREQUENCIES)]),
            indent + "</oscilloscope>",
            indent + "<spectrum%s/>" % attributes(spectrum)]
def preset_toolbar_lines(indent):
    """The preset toolbar under the page tabs: previous and next, the preset's name (" *" once
    edited), the menu of the current preset (delete, tags, playlists), the favourite (heart), and
    the preset list and settings menus."""
    inner = indent + "\t"
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("text-fontsize", 12)]
    lines = [indent + "<browser_toolbar_preset%s>" % attributes([("title", "ToolbarPreset"), ("x", 160),
                                                                 ("y", PRESET_TOOLBAR_Y), ("w", PRESET_TOOLBAR_W),
                                                                 ("h", PRESET_TOOLBAR_H)])]
    h = PRESET_TOOLBAR_H
    for title, x, w, text in [("Toolbar_Preset_Previous", 0, 26, "<"), ("Toolbar_Preset_Next", 30, 26, ">")]:
        lines.append(inner + "<button%s/>" % attributes([("title", title), ("x", x), ("y", 0), ("w", w), ("h", h),
                                                         ("text", text), ("monostable", 1)] + button))
    lines += label_lines("Toolbar_Preset_Name", "", 64, 0, 296, h, inner, TITLE_COLOUR, 14, "l")
    lines.append(inner + "<button%s/>" % attributes([("title", "Toolbar_Preset_Info"), ("x", 364), ("y", 0),
                                                     ("w", 30), ("h", h), ("text", "..."), ("monostable", 1)]
                                                    + button))
    lines.append(inner + "<button%s/>" % attributes([("title", "Toolbar_Preset_Favorite"), ("x", 400), ("y", 0),
                                                     ("w", 50), ("h", h), ("text", "Like"), ("text-active", "Liked"),
                                                     ("bg-active-color", HEART_COLOUR),
                                                     ("text-color-active", TITLE_COLOUR)] + button))
    lines.append(inner + "<button%s/>" % attributes([("title", "Toolbar_Preset_List"), ("x", 456), ("y", 0), ("w", 84),
                                                     ("h", h), ("text", "Presets"), ("monostable", 1)] + button))
    # The settings button toggles: it shows pressed while its menu is open and the toolbar releases
    # it when the menu closes (a momentary one would go off at the click's release).
    lines.append(inner + "<button%s/>" % attributes([("title", "Toolbar_Settings_Button"), ("x", 546), ("y", 0),
                                                     ("w", 84), ("h", h), ("text", "Settings"),
                                                     ("bg-active-color", BUTTON_ON_COLOUR),
                                                     ("text-color-active", TITLE_COLOUR)] + button))
    lines.append(indent + "</browser_toolbar_preset>")
    return lines



# Every filter list names its rows' height: a list without one is refused. The types panel shows
# the subtypes of the type it opens on a row under the types.
FILTER_ITEM_H = 24
# The filter items by state: a lighter ground under the pointer, the chosen ones in the button
# colour framed by the accent (faintly under the pointer while off). Their names are 13 pixels high
# (grown with the UI scale), which leaves the open type's mark under its name clear of the text.
# A list frames its items while its own look has a border: an invisible one, so that the list
# itself shows no frame.
FILTER_ITEM_LOOK = [("text-color", VALUE_COLOUR), ("text-fontsize", 13), ("item-bg-color", BUTTON_COLOUR),
                    ("item-active-color", BUTTON_ON_COLOUR), ("item-hover-color", "FF4A525C"),
                    ("hover-active-color", "FF3AA0D4"), ("text-color-active", TITLE_COLOUR),
                    ("text-color-hover", TITLE_COLOUR), ("border-color-active", ACCENT),
                    ("item-border-thickness", 1), ("border", 1), ("border-thickness", 1),
                    ("border-color", "00000000")]
# A filter panel's title is in the accent while its panel has a selection.
FILTER_TITLE_LOOK = [("title-text-color", LABEL_COLOUR), ("title-text-selected-color", ACCENT)]


# A filter list leaves its items square, packed and without a ground unless told otherwise: the
# browser's lists give theirs rounded corners and, where no gap of their own is set, a gap. Every
# list needs its items' height: the filters' own unless the list sets one.
def filter_list_frame(settings, gap=True):
    extra = [("item-rounded-corners-size", 4)]
    if not any(name == "item-h" for name, _ in settings):
        extra.append(("item-h", FILTER_ITEM_H))
    if gap and not any(name == "padding" for name, _ in settings):
        extra.append(("padding", 6))
    return settings + extra


def filter_panel_lines(indent):
    """The browser's filter panels, each titled on its left: the items of a filter of the database
    (the types with the subtypes of the open type under them); the banks leave the right end of
    their row to the buttons of the other filters."""
    lines = []
    y = 48
    # Every panel ends with the result list's column: the home and sound-banks views cover exactly
    # that column, so nothing of a panel (an open type's many subtypes, a scroll bar) shows past
    # their right edge beside them.
    right = 12 + WIDTH - 36 - DETAILS_W
    for title, kind in FILTER_PANELS:
        lines += label_lines("Label_Filter_" + title, title, 12, y, 80, 24, indent, LABEL_COLOUR, 13, "l")
        area = (96, y, right - 96, FILTER_PANEL_H)
        if kind == "types":
            # The types fit one row; the open type's subtypes wrap and scroll in their own area under
            # them.
            lines.append(indent + "<smartfilledtypes%s/>" % attributes(filter_list_frame(
                [("title", title + " Filter"), ("x", 96), ("y", y), ("w", right - 96), ("h", FILTER_PANEL_H),
                 ("item-h", FILTER_ITEM_H)] + FILTER_ITEM_LOOK + FILTER_TITLE_LOOK)))
        else:
            # A list as tall as its rows: the user's many banks scroll in the panel's room.
            lines += scrolled_lines(indent, area, lambda inner, w, title=title, kind=kind: (title + " Filter", [
                inner + "<smartfilledcomponent%s/>" % attributes(filter_list_frame(
                    [("title", title + " Filter"), ("x", 0), ("y", 0), ("w", w), ("h", FILTER_PANEL_H),
                     ("filter", kind)] + FILTER_ITEM_LOOK + FILTER_TITLE_LOOK))]), extra=LIST_SCROLL)
        y += FILTER_PANEL_H + 6
    return lines


def filter_panel_connections(indent):
    """Each filter panel colours its title: the accent while something in it is chosen."""
    return [indent + "<connect%s/>" % attributes([("src", title + " Filter"), ("signal", "UpdateListenersColor"),
                                                  ("slot", "SetTextColor"), ("dest", "Label_Filter_" + title)])
            for title, _ in FILTER_PANELS] + more_filters_connections(indent)


# The filters that open in a panel over the result list, each by its button at the right end of
# the banks' row: (button, its text, its width, the panel, the panel's columns as (title, list)).
# The styles, the genres, the characteristics and the sound designers share a panel; the artists'
# button shows in the sound-design mode alone (the page shows it then), hidden until the page does.
# Every list, open or not, dims what the other filters leave without results: the banks and types
# rows show all the time, so no panel takes that over for itself alone.
MORE_FILTERS = [
    ("Characteristics Filter Button", "More Filters", 130, "Characteristics Filter Panel",
     [(group, "List Characteristics %s Filter" % group) for group in ("Styles", "Genres", "Characteristics")] +
     [("Designers", "List Designers Filter")]),
    ("Artists Filter Button", "Artists", 90, "Artists Filter Panel",
     [("Artists", "List Artists Filter")]),
]
FILTER_BUTTONS_X = WIDTH - 12 - DETAILS_W
# The area of the open filter panel: over the result list and its header.
GRID_FILTER_PANEL = "Grid Filter Panel"
# Shown while a multiple choice is being made in a panel: back to the results, the panels closed.
SHOW_RESULTS_BUTTON = "Show Results Button"
SHOW_RESULTS_W = 130


def filter_button_lines(indent):
    """The buttons that open the panels of the other filters (on, their panel is open)."""
    lines = []
    x = FILTER_BUTTONS_X
    for button, text, w, _, _ in MORE_FILTERS:
        lines.append(indent + "<button%s/>" % attributes(
            [("title", button), ("x", x), ("y", 48 + (FILTER_PANEL_H - 28) // 2), ("w", w), ("h", 28),
             ("text", text), ("monostable", 0), ("bg-color", BUTTON_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR),
             ("text-color", VALUE_COLOUR), ("text-color-active", TITLE_COLOUR), ("text-fontsize", 13)] +
            ([("hide", 1)] if button == "Artists Filter Button" else [])))
        x += w + 6
    return lines


def grid_filter_panel_lines(indent, height):
    """The open filter's panel over the result list: a column per list, each titled, its items
    scrolled in its room. A choice that stands alone (a designer, an artist) closes the panel; the
    styles, genres and characteristics add up, with the results' button at hand."""
    inner = indent + "\t"
    deeper = inner + "\t"
    w = WIDTH - 36 - DETAILS_W
    h = height - LIST_Y - 12
    # The area itself takes no click and paints nothing (a component without a colour of its own
    # fills the page's): with every panel closed the list under it is seen and reached.
    lines = [indent + "<smartcomponent%s>" % attributes([("title", GRID_FILTER_PANEL), ("x", 12), ("y", LIST_Y),
                                                         ("w", w), ("h", h), ("bg-color", "00000000"),
                                                         ("intercept-mouse", 0),
                                                         ("allow-click-on-children", 1)])]
    for _, _, _, panel, columns in MORE_FILTERS:
        lines.append(inner + "<smartcomponent%s>" % attributes([("title", panel), ("x", 0), ("y", 0), ("w", w),
                                                                ("h", h), ("bg-color", PANEL_COLOUR), ("hide", 1)]))
        column_w = (w - 12 * (len(columns) + 1)) // len(columns)
        list_h = h - 40 - 28 - 24
        for n, (title, name) in enumerate(columns):
            x = 12 + n * (column_w + 12)
            lines += label_lines("Label_Filter_" + title, title, x, 10, column_w, 24, deeper, LABEL_COLOUR, 13, "l")
            lines += scrolled_lines(deeper, (x, 40, column_w, list_h), lambda inside, list_w, name=name: (name, [
                inside + "<smartfilledcomponent%s/>" % attributes(filter_list_frame(
                    [("title", name), ("x", 0), ("y", 0), ("w", list_w), ("h", list_h), ("close-on-click", 1)] +
                    FILTER_ITEM_LOOK + FILTER_TITLE_LOOK))]), extra=LIST_SCROLL)
        lines.append(inner + "</smartcomponent>")
    lines.append(inner + "<button%s/>" % attributes(
        [("title", SHOW_RESULTS_BUTTON), ("x", w - 12 - SHOW_RESULTS_W), ("y", h - 12 - 28), ("w", SHOW_RESULTS_W),
         ("h", 28), ("text", "Show Results"), ("monostable", 1), ("bg-color", BUTTON_ON_COLOUR),
         ("text-color", TITLE_COLOUR), ("text-fontsize", 13), ("hide", 1)]))
    return lines + [indent + "</smartcomponent>"]


def more_filters_connections(indent):
    """A filter button opens its panel, closes the other panels, and closes its own when clicked
    again; the browser's closing of the panels switches every button off. The results' button shows while a multiple
    choice is being made, and leads back to the results."""
    def connect(src, signal, slot, dest):
        return indent + "<connect%s/>" % attributes([("src", src), ("signal", signal), ("slot", slot),
                                                     ("dest", dest)])
    lines = []
    for button, _, _, panel, columns in MORE_FILTERS:
        lines += [connect(other, "ToggleOn", "SwitchOff", button) for other, _, _, _, _ in MORE_FILTERS
                  if other != button]
        lines += [connect(button, "ToggleStateChanged", "OpenOrClose", panel),
                  connect("PresetBrowser", "CloseFilterPanels", "SwitchOff", button)]
        lines += [connect(name, "UpdateListenersColor", "SetTextColor", "Label_Filter_" + title)
                  for title, name in columns]
    return lines + [connect("PresetBrowser", "ShowHideResultButton", "OpenOrClose", SHOW_RESULTS_BUTTON),
                    connect(SHOW_RESULTS_BUTTON, "MouseUpVoid", "SwitchToFilterModePreset", "PresetBrowser")]


# The page's views, each chosen by its button right of the count: the home page, every preset,
# the liked ones, the sound banks as tiles over the filters and the list, and the user's presets
# alone (a switch).
VIEW_BUTTONS = [("Home Page Button", "Home", 60), ("All Sounds Button", "All Sounds", 96),
                ("Liked Sounds Button", "Liked", 70), ("Browser Sound Banks Button", "Sound Banks", 110),
                ("User Filter Button", "User", 56)]
VIEW_BUTTONS_X = 540
SEARCH_W = 330
BANK_TILE = 128


def view_button_lines(indent):
    """The buttons of the browser page's views (each shows, on, the view shown)."""
    lines = []
    x = VIEW_BUTTONS_X
    for title, text, w in VIEW_BUTTONS:
        lines.append(indent + "<button%s/>" % attributes(
            [("title", title), ("x", x), ("y", 10), ("w", w), ("h", 28), ("text", text), ("bg-color", BUTTON_COLOUR),
             ("bg-active-color", BUTTON_ON_COLOUR), ("text-color", VALUE_COLOUR),
             ("text-color-active", TITLE_COLOUR), ("text-fontsize", 13)]))
        x += w + 6
    return lines


def sound_banks_panel_lines(indent, height):
    """The sound-banks view: one tile per bank (its picture, or its name on its colour) over the
    filters and the result list; a click lists that bank's presets in the all-sounds view."""
    inner = indent + "\t"
    w = WIDTH - 36 - DETAILS_W
    h = height - 48 - 12
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Browser Sound Banks Panel"), ("x", 12), ("y", 48),
                                                         ("w", w), ("h", h), ("bg-color", BACKGROUND)])]
    lines += label_lines("Label_Sound_Banks", "Sound Banks", 0, 0, 300, 24, inner, TITLE_COLOUR, 16, "l")
    # The tiles take the height of their rows: beyond a screenful of banks they scroll.
    lines += scrolled_lines(inner, (0, 34, w, h - 34), lambda deeper, tiles_w: ("Browser Sound Banks Filter", [
        deeper + "<smartfilledbankimage%s/>" % attributes(filter_list_frame(
            [("title", "Browser Sound Banks Filter"), ("x", 0), ("y", 0), ("w", tiles_w), ("h", h - 34),
             ("filter", "soundbanks"), ("tile-size", BANK_TILE), ("text-color", TITLE_COLOUR), ("text-fontsize", 13),
             ("item-active-color", BUTTON_ON_COLOUR)]) + [("item-bg-color", BUTTON_COLOUR)])]), extra=LIST_SCROLL)
    lines.append(indent + "</smartcomponent>")
    return lines


# The home page's panels: the types of the database, then a grid per characteristic group (the
# styles, the genres, the characteristics), each listing that group's names alone; a choice lists
# its presets in the all-sounds view. (title, list, its own settings.)
HOME_GRID_COLUMNS = 6
HOME_GRID_ITEM_H = 28
HOME_PANELS = [("Types", "Home Types Filter", [("filter", "types")])] + [
    (group, "Grid Characteristics %s Filter" % group,
     [("elem-by-row", HOME_GRID_COLUMNS), ("padding", 6), ("item-h", HOME_GRID_ITEM_H)])
    for group in ("Styles", "Genres", "Characteristics")]


def home_panel_lines(indent, height):
    """The home view over the filters and the result list: every filter cleared, the types and
    the characteristic groups to start from."""
    inner = indent + "\t"
    w = WIDTH - 36 - DETAILS_W
    h = height - 48 - 12
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Home Panel"), ("x", 12), ("y", 48), ("w", w),
                                                         ("h", h), ("bg-color", BACKGROUND)])]
    lines += label_lines("Label_Home", "Home", 0, 0, 300, 24, inner, TITLE_COLOUR, 16, "l")
    y = 34
    panel_h = (h - 34) // len(HOME_PANELS) - 34
    for title, name, own in HOME_PANELS:
        lines += label_lines("Label_Home_" + title, title, 0, y, 300, 22, inner, LABEL_COLOUR, 13, "l")
        lines += scrolled_lines(inner, (0, y + 26, w, panel_h), lambda deeper, list_w, name=name, own=own: (
            name, [deeper + "<smartfilledcomponent%s/>" % attributes(filter_list_frame(
                [("title", name), ("x", 0), ("y", 0), ("w", list_w), ("h", panel_h)] + own + FILTER_ITEM_LOOK))]),
            extra=LIST_SCROLL)
        y += panel_h + 34
    lines.append(indent + "</smartcomponent>")
    return lines


# The search suggestions under the search bar, one row a category (only the rows holding names
# show); the instrument, designer and artist rows stay empty but belong to the dialog.
SUGGESTION_ROWS = ["Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"]
SUGGESTION_ROW_H = 34


def search_suggestions_lines(indent):
    """The search result dialog, hidden until a pause in typing finds names containing the text."""
    inner = indent + "\t"
    lines = [indent + "<search-result-dialog%s>" % attributes(
        [("title", "SearchResultDialog"), ("x", 12), ("y", 38), ("w", SEARCH_W), ("h", SUGGESTION_ROW_H),
         ("bg-color", PANEL_COLOUR), ("hover-color", BUTTON_ON_COLOUR), ("item-bg-color", BUTTON_COLOUR),
         ("item-text-color", VALUE_COLOUR), ("item-text-color-active", ACCENT), ("hide", 1)])]
    for row in SUGGESTION_ROWS:
        lines.append(inner + "<smartcomponent%s>" % attributes([("title", row + " Filter Zone"), ("x", 0), ("y", 0),
                                                                ("w", SEARCH_W), ("h", SUGGESTION_ROW_H)]))
        lines.append(inner + "\t<smartcomponent%s/>" % attributes(
            [("title", row + " Filter Result"), ("x", 6), ("y", 3), ("w", SEARCH_W - 12),
             ("h", SUGGESTION_ROW_H - 6), ("text-fontsize", 13)]))
        lines.append(inner + "</smartcomponent>")
    lines.append(indent + "</search-result-dialog>")
    return lines


# The characteristic sets of the instrument's taxonomy, in the order the details panel and the save
# dialog list them.
CHARACTERISTIC_SETS = ["Styles", "Genres", "Characteristics"]
SETS_SCROLLBAR_W = 8
SETS_LABEL_H = 18


def scroll_area_line(indent, title, attached, area, bar="vertical", bar_w=SETS_SCROLLBAR_W, extra=()):
    """The opening of a scroll area over one child (attached): what grows with the user's data
    scrolls inside the room the page gives it instead of covering its neighbours. Its bar shows
    only while the child is larger than the area, unless extra says otherwise."""
    x, y, w, h = area
    return indent + "<zoomablecomponent%s>" % attributes(
        [("title", title), ("attached_comp", attached), ("x", x), ("y", y), ("w", w), ("h", h), ("zooming", 0),
         ("scroll-x-on-drag", 0), ("show-scrollbar", bar), ("scrollbar-width", bar_w)] + list(extra))


# The scroll area of a filter list is no stop of the page's Tab order of its own: the list is the
# stop, its arrows walk its items and it keeps the focused one in view, so Tab goes from one list
# straight into the next.
LIST_SCROLL = (("use-keyboard", 0),)


def scrolled_lines(indent, area, child, extra=()):
    """child (a function of its indent and its own width, returning its title and lines) in a
    vertical scroll area at area, titled after the child with " Scroll"; the child keeps room for
    the bar."""
    title, lines = child(indent + "\t", area[2] - SETS_SCROLLBAR_W - 4)
    return [scroll_area_line(indent, title + " Scroll", title, area, extra=extra)] + lines + [
        indent + "</zoomablecomponent>"]


# The active filters' chips: one row as wide as its chips, scrolled sideways over a thin bar when
# it is wider than the header's room.
CHIPS_H = 24
CHIPS_BAR_H = 6


def active_filters_lines(indent):
    x, w = 960, WIDTH - 972
    return [scroll_area_line(indent, "Active Filters Scroll", "Active Filters", (x, 12, w, CHIPS_H + CHIPS_BAR_H),
                             "horizontal", CHIPS_BAR_H),
            indent + "\t<activefilterscomponent%s/>" % attributes(filter_list_frame(
                [("title", "Active Filters"), ("x", 0), ("y", 0), ("w", w), ("h", CHIPS_H),
                 ("adapt-to-children-width", 1), ("text-color", TITLE_COLOUR), ("text-fontsize", 13),
                 ("item-color", BUTTON_ON_COLOUR),
                 ("item-active-color", BUTTON_ON_COLOUR), ("cross", 1)])),
            indent + "</zoomablecomponent>"]


def characteristic_sets_lines(indent, label_title, list_title, column_title, area):
    """The characteristic sets one under the other, each under its label, in a vertical scroll area:
    every list is as tall as its names (a new one typed into its " + " included) and the column
    follows them, so every name of every set can be scrolled to and ticked."""
    x, y, w, h = area
    inner = indent + "\t"
    deeper = inner + "\t"
    content_w = w - SETS_SCROLLBAR_W - 4
    lines = [scroll_area_line(indent, column_title + " Scroll", column_title, area,
                              extra=[("v-scrollbar-autohide", 0), ("bg-color", PANEL_COLOUR)]),
             inner + "<flex-vertical%s>" % attributes([("title", column_title), ("x", 0), ("y", 0), ("w", content_w),
                                                       ("h", h), ("adapt-to-children-length", 1),
                                                       ("align-items", "flex-start")])]
    for n, name in enumerate(CHARACTERISTIC_SETS):
        lines.append(deeper + "<label%s/>" % attributes(
            [("title", label_title % name), ("x", 0), ("y", 0), ("w", content_w), ("h", SETS_LABEL_H),
             ("flex-margin-top", 8 if n > 0 else 0), ("text", name), ("text-color", LABEL_COLOUR),
             ("text-fontsize", 12), ("text-justify", "l"), ("intercept-mouse", 0)]))
        lines.append(deeper + "<editablesmartfilledcomponent%s/>" % attributes(filter_list_frame(
            [("title", list_title % name), ("x", 0), ("y", 0), ("w", content_w), ("h", 18), ("set", name),
             ("last-element", 1), ("adapt-height-to-items", 1), ("flex-margin-top", 2), ("edit-width", 120),
             ("edit-text-color", TITLE_COLOUR), ("text-fontsize", 11), ("item-h", 18), ("item-gap", 4),
             ("text-color", VALUE_COLOUR), ("item-color", BUTTON_COLOUR), ("item-active-color", BUTTON_ON_COLOUR)],
            gap=False)))
    lines += [inner + "</flex-vertical>", indent + "</zoomablecomponent>"]
    return lines


def details_panel_lines(indent, height):
    """The details panel right of the result list: the shown presets' name, bank, type and subtype,
    designer, artist, comment and characteristic sets, and the Delete button. With several rows selected in the
    list it shows them merged and edits them together."""
    inner = indent + "\t"
    x = WIDTH - 12 - DETAILS_W
    lines = [indent + "<preset-viewer%s>" % attributes([("title", "PresetViewer"), ("x", x), ("y", LIST_Y),
                                                        ("w", DETAILS_W), ("h", height - LIST_Y - 12),
                                                        ("bg-color", PANEL_COLOUR)])]
    # The name, designer, artist and comment are edited in place: Return saves, Escape leaves them.
    def box(title, x, y, w, h, colour, size):
        return inner + "<textbox%s/>" % attributes([("title", title), ("x", x), ("y", y), ("w", w), ("h", h),
                                                    ("editable", 1), ("bg-color", PANEL_COLOUR),
                                                    ("text-color", colour), ("text-fontsize", size),
                                                    ("text-justify", "l")])
    lines.append(box("Preset Name", 12, 10, DETAILS_W - 126, 28, TITLE_COLOUR, 18))
    lines.append(inner + "<button%s/>" % attributes([("title", "Preset Delete"), ("x", DETAILS_W - 102), ("y", 12),
                                                     ("w", 90), ("h", 24), ("text", "Delete"),
                                                     ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
                                                     ("monostable", 1)]))
    y = DETAILS_ROWS_Y
    row_w = DETAILS_W - 108
    # The bank is typed or chosen from the user's banks; the type takes "Type > Subtype", a type or
    # a subtype of the instrument's table.
    for label, child in [("Bank", "Preset Pack Selector"), ("Type", "Preset Type"), ("Designer", "Preset Designer"),
                         ("Artist", "Preset Artist"), ("Comment", "Preset Comment")]:
        lines += label_lines("Label_Details_" + label, label, 12, y, 80, 20, inner, LABEL_COLOUR, 12, "l")
        if child == "Preset Pack Selector":
            lines.append(inner + "<browsercombobox%s>" % attributes([("title", child), ("x", 96), ("y", y),
                                                                     ("w", row_w), ("h", 20), ("item-type", "Packs")]))
            lines.append(inner + "\t<textbox%s/>" % attributes(
                [("title", child + " text"), ("x", 0), ("y", 0), ("w", row_w - 22), ("h", 20), ("editable", 1),
                 ("bg-color", PANEL_COLOUR), ("text-color", VALUE_COLOUR), ("text-fontsize", 12),
                 ("text-justify", "l")]))
            lines.append(inner + "\t<button%s/>" % attributes(
                [("title", child + " button"), ("x", row_w - 20), ("y", 0), ("w", 20), ("h", 20), ("text", "v"),
                 ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("monostable", 1)]))
            lines.append(inner + "</browsercombobox>")
        elif child == "Preset Comment":
            # Three lines, wrapped: a comment is a sentence or two, and one line cut it at the panel's edge.
            lines.append(box(child, 96, y, row_w, DETAILS_COMMENT_H, VALUE_COLOUR, 12)[:-2] +
                         ' multiline="1"/>')
            y += DETAILS_COMMENT_H + 2 - DETAILS_ROW_H
        else:
            lines.append(box(child, 96, y, row_w, 20, VALUE_COLOUR, 12))
        y += DETAILS_ROW_H
    # The styles, genres and characteristics the shown presets carry are ticked; a click ticks or
    # unticks one on all of them. Each list ends with " + ": a new name typed there joins its set,
    # ticked on all of them.
    lines += characteristic_sets_lines(inner, "Label_Details_%s", "Preset %s", "Preset Characteristic Sets",
                                       (12, y, DETAILS_W - 24, DETAILS_SETS_H))
    lines.append(indent + "</preset-viewer>")
    return lines


# The browser's side panel under the details: the colour tags over the playlists, beside the
# playlist editor. The details end with the characteristic sets' scroll area, 8 above the panel's
# bottom.
DETAILS_ROWS_Y = 48
DETAILS_ROW_H = 22
DETAILS_COMMENT_H = 2 * DETAILS_ROW_H + 6
DETAILS_SETS_Y = DETAILS_ROWS_Y + 4 * DETAILS_ROW_H + DETAILS_COMMENT_H + 2
DETAILS_SETS_H = 136 - (DETAILS_COMMENT_H + 2 - DETAILS_ROW_H)
DETAILS_H = DETAILS_SETS_Y + DETAILS_SETS_H + 8
SIDE_PANEL_Y = LIST_Y + DETAILS_H + 20
TAG_ROW_H = 22
# The row of the playlist editor's buttons (live view, the playlist's menu, new song), level with the
# tags' title; the editor's labels and rows follow under it.
EDITOR_BUTTONS_Y = SIDE_PANEL_Y - 1
NEW_PLAYLIST_BUTTON = "New Playlist Button"
NEW_PLAYLIST_W = 110
NEW_SONG_BUTTON = "New Song Button"
NEW_SONG_W = 70
PLAYLIST_MENU_BUTTON = "Playlist Menu Button"
# Over the editor: the playlist's name, then its songs and last change on two small lines.
PLAYLIST_NAME_H = 14
PLAYLIST_INFO_H = 22


def new_playlist_connections(indent):
    """A drag of presets out of the result list or the playlist editor that ends anywhere gives the
    new-playlist button its own colour back (a drag that crossed it lit it up); the new-song button
    asks the playlist editor for a song's name."""
    return [indent + "<connect%s/>" % attributes([("src", "PRL Body"), ("signal", "PresetDropped"),
                                                  ("slot", "DragEnded"), ("dest", NEW_PLAYLIST_BUTTON)]),
            indent + "<connect%s/>" % attributes([("src", "Playlist Editor"), ("signal", "PresetDropped"),
                                                  ("slot", "DragEnded"), ("dest", NEW_PLAYLIST_BUTTON)]),
            indent + "<connect%s/>" % attributes([("src", NEW_SONG_BUTTON), ("signal", "MouseUpVoid"),
                                                  ("slot", "CreateNewSong"), ("dest", "Playlist Editor")])]


def playlist_editor_connections(indent):
    """The playlist button over the editor opens the editor's playlist menu; its Rename, Export and
    Delete are the playlists list's, which act on the playlist open there (the one the editor
    shows)."""
    lines = [indent + "<connect%s/>" % attributes([("src", PLAYLIST_MENU_BUTTON), ("signal", "MouseUpVoid"),
                                                   ("slot", "PlaylistMenuClicked"), ("dest", "Playlist Editor")])]
    for signal, slot in (("RenamePlaylist", "RenameCurrentPlaylist"), ("ExportPlaylist", "ExportCurrentPlaylist"),
                         ("DeletePlaylist", "DeleteCurrentPlaylist")):
        lines.append(indent + "<connect%s/>" % attributes([("src", "Playlist Editor"), ("signal", signal),
                                                           ("slot", slot), ("dest", "Playlist Titles")]))
    return lines


def tags_playlists_panel_lines(indent, height):
    """The browser's right-hand column under the details: on its left the tags list (Liked Sounds
    and the seven colour tags) over the playlists; on its right, from the tags' top to the bottom,
    the playlist editor, tall enough for a set's songs and presets to be read at a glance."""
    x = WIDTH - 12 - DETAILS_W
    half = (DETAILS_W - 6) // 2
    tags_h = 8 * TAG_ROW_H
    playlists_y = SIDE_PANEL_Y + 24 + tags_h + 8
    rows_h = height - 12 - playlists_y - 24
    look = [("row-height", TAG_ROW_H), ("text-color", VALUE_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR),
            ("bg-hover-color", BUTTON_COLOUR), ("bg-color", PANEL_COLOUR)]
    lines = label_lines("Label_Tags", "Tags", x, SIDE_PANEL_Y, half, 20, indent, LABEL_COLOUR, 12, "l")
    # The tags list names its rows' look as the user-presets lists do ("item-h", "item-active-color",
    # "item-hover-color"), its names as the list's styled text (left, at the rows' size), then each
    # tag's dot from the left and the switch of a tag shown in menus.
    tags_look = [("item-h", TAG_ROW_H), ("text-color", VALUE_COLOUR), ("text-fontsize", 13), ("text-justify", "l"),
                 ("item-active-color", BUTTON_ON_COLOUR), ("item-hover-color", BUTTON_COLOUR),
                 ("bg-color", PANEL_COLOUR), ("tag-icon-x", 7), ("switch-color", BUTTON_ON_COLOUR)]
    lines.append(indent + "<tagslistcomponent%s/>" % attributes([("title", "Tags List"), ("x", x),
                                                                ("y", SIDE_PANEL_Y + 24), ("w", half),
                                                                ("h", tags_h)] + tags_look))
    lines += label_lines("Label_Playlists", "Playlists", x, playlists_y, half, 20, indent, LABEL_COLOUR, 12, "l")
    # Beside the title: a click names a new playlist with an empty first song; presets dropped on it
    # become a new playlist.
    lines.append(indent + "<newplaylistbutton%s/>" % attributes(
        [("title", NEW_PLAYLIST_BUTTON), ("x", x + half - NEW_PLAYLIST_W), ("y", playlists_y - 1),
         ("w", NEW_PLAYLIST_W), ("h", 22), ("text", "+ New Playlist"), ("bg-color", BUTTON_COLOUR),
         ("text-color", VALUE_COLOUR), ("text-color-hover", ACCENT), ("text-fontsize", 12), ("monostable", 1)]))
    # As tall as its rows: many playlists scroll in the column's room. Its rows in the list look:
    # their height, the open playlist's and the hovered row's colours.
    menu_look = [("item-h", TAG_ROW_H), ("text-color", VALUE_COLOUR), ("text-fontsize", 13), ("text-justify", "l"),
                 ("item-active-color", BUTTON_ON_COLOUR), ("item-hover-color", BUTTON_COLOUR),
                 ("bg-color", PANEL_COLOUR)]
    lines += scrolled_lines(indent, (x, playlists_y + 24, half, rows_h), lambda inner, list_w: ("Playlist Titles", [
        inner + "<playlistsmenu%s/>" % attributes([("title", "Playlist Titles"), ("x", 0), ("y", 0), ("w", list_w),
                                                   ("h", rows_h), ("editor", "Playlist Editor")] + menu_look)]),
                              [("bg-color", PANEL_COLOUR)])
    # Over the editor: a click asks the name of one more song of the playlist it shows.
    lines.append(indent + "<button%s/>" % attributes(
        [("title", NEW_SONG_BUTTON), ("x", x + DETAILS_W - NEW_SONG_W), ("y", EDITOR_BUTTONS_Y), ("w", NEW_SONG_W),
         ("h", 22), ("text", "+ Song"), ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
         ("text-color-hover", ACCENT), ("text-fontsize", 12), ("monostable", 1)]))
    # Between the live button and the new-song button: the menu of the playlist the editor shows
    # (rename, save as, export, delete).
    editor_x = x + half + 6
    menu_x = editor_x + LIVE_BUTTON_W + 4
    lines.append(indent + "<button%s/>" % attributes(
        [("title", PLAYLIST_MENU_BUTTON), ("x", menu_x), ("y", EDITOR_BUTTONS_Y),
         ("w", x + DETAILS_W - NEW_SONG_W - 4 - menu_x), ("h", 22), ("text", "Playlist"),
         ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("text-color-hover", ACCENT),
         ("text-fontsize", 12), ("monostable", 1)]))
    # The editor names the playlist it shows and tells its songs and last change here (empty while
    # it shows none).
    editor_y = EDITOR_BUTTONS_Y + 25
    editor_h = height - 12 - editor_y
    lines.append(indent + "<label%s/>" % attributes(
        [("title", "Playlist Editor Current Playlist Name"), ("x", editor_x), ("y", editor_y), ("w", half),
         ("h", PLAYLIST_NAME_H), ("text-color", TITLE_COLOUR), ("text-fontsize", 11), ("text-justify", "l"),
         ("text-fitted", 1), ("text-fitted-max-lines", 1), ("text-fitted-max-amount", 0.8),
         ("intercept-mouse", 0)]))
    lines.append(indent + "<label%s/>" % attributes(
        [("title", "Playlist Editor Current Playlist Info"), ("x", editor_x), ("y", editor_y + PLAYLIST_NAME_H),
         ("w", half), ("h", PLAYLIST_INFO_H), ("text-color", LABEL_COLOUR), ("text-fontsize", 9),
         ("text-justify", "l"), ("text-fitted", 1), ("text-fitted-max-lines", 2), ("text-fitted-max-amount", 1),
         ("intercept-mouse", 0)]))
    labels_h = PLAYLIST_NAME_H + PLAYLIST_INFO_H + 2
    editor_rows_h = editor_h - labels_h
    # The editor grows with its rows inside its own scroll area (found by its name), which brings the
    # entry played into view and scrolls while a drag is held near its edges. The editor keeps the
    # area's whole width: the bar shows only over a playlist longer than the room, so a playlist that
    # fits looks as it would without the area; it is never shorter than the area, whose room below
    # the rows takes drops too. Its rows take the list's item colours, not its own
    # background's: the row under the pointer lights as a hovered button does.
    lines.append(scroll_area_line(indent, "Playlist Editor Zoomable", "Playlist Editor",
                                  (editor_x, editor_y + labels_h, half, editor_rows_h),
                                  extra=[("bg-color", PANEL_COLOUR)]))
    lines.append(indent + "\t<playlistcomponent%s/>" % attributes([("title", "Playlist Editor"), ("x", 0), ("y", 0),
                                                                  ("w", half), ("h", editor_rows_h),
                                                                  ("minimum-height-component",
                                                                   "Playlist Editor Zoomable")]
                                                                 + look + [("item-hover-color", BUTTON_COLOUR)]))
    lines.append(indent + "</zoomablecomponent>")
    return lines


# The live view over the result list: the stage (the playlist chooser, the songs, the song and
# preset played in large, the four steps) beside the column of the shown song's presets.
LIVE_BUTTON = "Live Button"
LIVE_BUTTON_W = 48
LIVE_PANEL = "Browser Live Panel"
LIVE_ITEM_LOOK = [("item-height", 44), ("item-text-x-pos", 14), ("item-text-color-active", TITLE_COLOUR),
                  ("item-text-color-inactive", VALUE_COLOUR), ("item-bg-color-active", BUTTON_ON_COLOUR),
                  ("item-hover-color", BUTTON_COLOUR)]
STAGE = "Stage Panel"
STAGE_SONGS = "Stage Songs"
STAGE_SONG_NAME = "Stage Song Name"
STAGE_PRESET_NAME = "Stage Preset Name"
# The stage's steps along its bottom, left to right: each button's title, text and the song
# panel's slot it runs.
STAGE_STEPS = [("Stage Previous Song", "<< Song", "previous-song"),
               ("Stage Previous Preset", "< Preset", "previous-preset"),
               ("Stage Next Preset", "Preset >", "next-preset"),
               ("Stage Next Song", "Song >>", "next-song")]


# The stage's band with the chooser (which shows the playlist's name), and its step buttons' band at
# the bottom.
STAGE_CHOOSER_H = 36
STAGE_BUTTONS_H = 64


def stage_songs_lines(indent, stage_w, h):
    """The viewport over the stage's left third between its bands, whose content is the song panel
    (as tall as its songs)."""
    songs_w = stage_w // 3
    return [scroll_area_line(indent, "Playlist Live Viewport", STAGE_SONGS,
                             (0, STAGE_CHOOSER_H, songs_w, h - STAGE_CHOOSER_H - STAGE_BUTTONS_H), bar="0",
                             extra=[("use-keyboard", 0)]),
            indent + "\t<liveplaylistpanel%s/>" % attributes([("title", STAGE_SONGS), ("x", 0), ("y", 0),
                                                             ("w", songs_w), ("h", 1)] + LIVE_ITEM_LOOK),
            indent + "</zoomablecomponent>"]


def stage_lines(indent, stage_w, h):
    """The stage: the chooser at its top, the songs' viewport on the left, the song and the preset
    played in large letters right of it (labels the song panel's signals fill) and the four steps
    along the bottom."""
    songs_w = stage_w // 3
    middle_h = h - STAGE_CHOOSER_H - STAGE_BUTTONS_H
    text_w = stage_w - songs_w
    step_w = stage_w // 4
    lines = [indent + "<smartcomponent%s>" % attributes([("title", STAGE), ("x", 0), ("y", 0), ("w", stage_w),
                                                         ("h", h), ("bg-color", PANEL_COLOUR)]),
             indent + "\t<smartcomponent%s/>" % attributes(
                 [("title", "Stage Choose Playlist Menu Button"), ("x", 0), ("y", 0), ("w", stage_w),
                  ("h", STAGE_CHOOSER_H), ("bg-color", PANEL_COLOUR), ("text-color", TITLE_COLOUR),
                  ("text-fontsize", 18), ("text-justify", "c")])]
    lines += stage_songs_lines(indent + "\t", stage_w, h)
    for title, y, size, colour in ((STAGE_SONG_NAME, STAGE_CHOOSER_H, 0.22, "FFFFB628"),
                                   (STAGE_PRESET_NAME, STAGE_CHOOSER_H + middle_h // 2, 0.3, TITLE_COLOUR)):
        lines.append(indent + "\t<label%s/>" % attributes(
            [("title", title), ("x", songs_w), ("y", y), ("w", text_w), ("h", middle_h // 2),
             ("text-color", colour), ("text-fontsize", int(middle_h * size)), ("text-justify", "c"),
             ("text-fitted", 1), ("text-fitted-max-lines", 1), ("text-fitted-max-amount", 1),
             ("intercept-mouse", 0)]))
    for n, (title, text, _slot) in enumerate(STAGE_STEPS):
        lines.append(indent + "\t<button%s/>" % attributes(
            [("title", title), ("x", n * step_w + 4), ("y", h - STAGE_BUTTONS_H + 4), ("w", step_w - 8),
             ("h", STAGE_BUTTONS_H - 8), ("text", text), ("bg-color", BUTTON_COLOUR), ("text-color", TITLE_COLOUR),
             ("text-color-hover", ACCENT), ("text-fontsize", 20), ("rounded-corners", 15), ("rounded-corners-size", 6),
             ("monostable", 1)]))
    return lines + [indent + "</smartcomponent>"]


def live_panel_lines(indent, height):
    """The live view, hidden until the Live button shows it: the stage, and the presets of the song
    it shows in their own scroll area (the song panel finds its viewport, the chooser and the column
    by their names)."""
    inner = indent + "\t"
    w = WIDTH - 36 - DETAILS_W
    h = height - 48 - 12
    stage_w = w * 2 // 3
    column_w = w - stage_w - 8
    return [indent + "<smartcomponent%s>" % attributes([("title", LIVE_PANEL), ("x", 12), ("y", 48), ("w", w),
                                                         ("h", h), ("bg-color", BACKGROUND), ("hide", 1)])] + \
        stage_lines(inner, stage_w, h) + [
            scroll_area_line(inner, "Playlist Content Viewport", "Live Playlist Component",
                             (stage_w + 8, 0, column_w, h), extra=[("bg-color", PANEL_COLOUR)]),
            inner + "\t<liveplaylistcomponent%s/>" % attributes(
                [("title", "Live Playlist Component"), ("x", 0), ("y", 0), ("w", column_w - SETS_SCROLLBAR_W - 4),
                 ("h", 10)] + LIVE_ITEM_LOOK),
            inner + "</zoomablecomponent>",
            indent + "</smartcomponent>"]


def live_button_lines(indent):
    """Over the playlist editor's left end, clear of the new-song button: shows and hides the live
    view."""
    x = WIDTH - 12 - DETAILS_W + (DETAILS_W - 6) // 2 + 6
    return [indent + "<button%s/>" % attributes(
        [("title", LIVE_BUTTON), ("x", x), ("y", EDITOR_BUTTONS_Y), ("w", LIVE_BUTTON_W), ("h", 22), ("text", "Live"),
         ("bg-color", BUTTON_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR), ("text-color", VALUE_COLOUR),
         ("text-color-active", TITLE_COLOUR), ("text-fontsize", 12)])]


def live_panel_connections(indent):
    """The Live button shows the live view; the stage's steps run the song panel's slots, and its
    labels show the song and the preset the panel tells."""
    lines = [indent + "<connect%s/>" % attributes([("src", LIVE_BUTTON), ("signal", "ToggleStateChanged"),
                                                   ("slot", "OpenOrClose"), ("dest", LIVE_PANEL)])]
    for title, _text, slot in STAGE_STEPS:
        lines.append(indent + "<connect%s/>" % attributes([("src", title), ("signal", "MouseUpVoid"),
                                                           ("slot", slot), ("dest", STAGE_SONGS)]))
    for signal, label in (("song-name-changed", STAGE_SONG_NAME), ("preset-name-changed", STAGE_PRESET_NAME)):
        lines.append(indent + "<connect%s/>" % attributes([("src", STAGE_SONGS), ("signal", signal),
                                                           ("slot", "SetText"), ("dest", label)]))
    return lines


# The right-hand column between the filter buttons and the details: preset files, bank and
# playlist archives dropped on the zone are imported as the settings menu's Import... imports the
# files it picks; under it the bar of an import or of the first indexing of the presets, shown only
# while one runs.
DROP_ZONE = "Browser Preset Drop Zone"
PROGRESS_BAR = "Browser Progress"
DROP_ZONE_Y = 96


def drop_zone_lines(indent):
    x = WIDTH - 12 - DETAILS_W
    return [indent + "<filedroptarget%s/>" % attributes(
                [("title", DROP_ZONE), ("x", x), ("y", DROP_ZONE_Y), ("w", DETAILS_W), ("h", 40),
                 ("accept-multiple", 1), ("use-bg-color", 1), ("bg-color", PANEL_COLOUR),
                 ("fg-color-drag", BUTTON_ON_COLOUR), ("text", "Drop presets here to import"),
                 ("drag-text", "Release to import"), ("text-color", LABEL_COLOUR), ("text-fontsize", 12),
                 ("text-justify", "c"), ("rounded-corners", "a"), ("rounded-corners-size", 4)]),
            indent + "<progressbar%s/>" % attributes(
                [("title", PROGRESS_BAR), ("x", x), ("y", DROP_ZONE_Y + 46), ("w", DETAILS_W), ("h", 20),
                 ("bg-color", BUTTON_COLOUR), ("fg-color", ACCENT), ("text-color", TITLE_COLOUR),
                 ("text-fontsize", 11), ("text-justify", "c"), ("concatenate-percent-and-status", 1),
                 ("hide", 1), ("intercept-mouse", 0)])]


def drop_zone_connections(indent):
    """A drop imports through the toolbar; the toolbar's import moves the page's bar."""
    return [indent + "<connect%s/>" % attributes([("src", DROP_ZONE), ("signal", "MultipleFilesDropped"),
                                                  ("slot", "ImportFiles"), ("dest", "ToolbarPreset")]),
            indent + "<connect%s/>" % attributes([("src", "ToolbarPreset"), ("signal", "ImportProgress"),
                                                  ("slot", "ShowImportProgress"), ("dest", "PresetBrowser")]),
            indent + "<connect%s/>" % attributes([("src", "ToolbarPreset"), ("signal", "ImportEnded"),
                                                  ("slot", "EndImportProgress"), ("dest", "PresetBrowser")])]


def browser_page_lines(indent):
    """The preset browser page: the search bar, the count and the view buttons over the result list
    (name, type and designer columns), and the sound-banks view over the list."""
    inner = indent + "\t"
    deeper = inner + "\t"
    # The page ends above the keyboard strip, like the others.
    height = KEYBOARD_Y - MARGIN - PAGE_Y
    list_look = [("title-color", TITLE_COLOUR), ("header-color", LABEL_COLOUR), ("bar-color", ACCENT),
                 ("font", "Inter"), ("fontsize-title", 14), ("fontsize", 13), ("scrollbar-width", 6),
                 ("row-height", 24), ("padding-x", 0.005), ("bg-hover-color", BUTTON_COLOUR),
                 ("bg-active-color", BUTTON_ON_COLOUR), ("text-color", VALUE_COLOUR),
                 ("text-hover-color", TITLE_COLOUR), ("text-active-color", TITLE_COLOUR),
                 ("text-color-grey", LABEL_COLOUR)]
    return [indent + "<smartcomponent%s>" % attributes([("title", "Page_" + BROWSER_PAGE), ("build", "when-shown"),
                                                        ("x", 0), ("y", PAGE_Y), ("w", WIDTH), ("h", height)]),
            inner + "<presetbrowser%s>" % attributes([("title", "PresetBrowser"), ("x", 0), ("y", 0), ("w", WIDTH),
                                                      ("h", height), ("bg-color", BACKGROUND)]),
            deeper + "<smartsearchbarpresetbrowser%s/>" % attributes(
                [("title", "searchbar"), ("x", 12), ("y", 10), ("w", SEARCH_W), ("h", 28), ("editable", 1),
                 ("empty-text", "Search presets"), ("bg-color", PANEL_COLOUR), ("text-color", TITLE_COLOUR),
                 ("text-fontsize", 14), ("text-justify", "l")]),
            deeper + "<label%s/>" % attributes([("title", "PRL Count"), ("x", SEARCH_W + 24), ("y", 10),
                                                ("w", VIEW_BUTTONS_X - SEARCH_W - 30), ("h", 28),
                                                ("text", ""), ("text-color", LABEL_COLOUR), ("text-fontsize", 13),
                                                ("text-justify", "l"), ("intercept-mouse", 0)]),
    ] + view_button_lines(deeper) + [
    ] + active_filters_lines(deeper) + filter_panel_lines(deeper) + filter_button_lines(deeper) + [
    ] + details_panel_lines(deeper, SIDE_PANEL_Y - 8) + tags_playlists_panel_lines(deeper, height) + [
    ] + result_header_lines(deeper, WIDTH - 36 - DETAILS_W, list_look) + [
            deeper + "<zoomablecomponent%s>" % attributes([("title", "PRL Scroll"), ("attached_comp", "PRL Body"),
                                                           ("x", 12), ("y", LIST_Y + HEADER_H),
                                                           ("w", WIDTH - 36 - DETAILS_W),
                                                           ("h", height - LIST_Y - HEADER_H - 12), ("zooming", 0),
                                                           ("stretch-width", 1), ("show-scrollbar", "vertical"),
                                                           ("scrollbar-width", 8), ("bg-color", PANEL_COLOUR)]),
            deeper + "\t<presetbrowserresultlist%s/>" % attributes([("title", "PRL Body"), ("x", 0), ("y", 0),
                                                                    ("w", WIDTH - 36 - DETAILS_W),
                                                                    ("h", height - LIST_Y - HEADER_H - 12),
                                                                    ("bg-color", PANEL_COLOUR)] + list_look),
            deeper + "</zoomablecomponent>",
    ] + grid_filter_panel_lines(deeper, height) + sound_banks_panel_lines(deeper, height) + home_panel_lines(deeper, height) + search_suggestions_lines(deeper) + [
    ] + live_panel_lines(deeper, height) + live_button_lines(deeper) + drop_zone_lines(deeper) + [
            inner + "</presetbrowser>",
            indent + "</smartcomponent>"]


# The result list's header: its column titles sort (again: the other way), the third column's
# menu chooses designer or bank, the Liked and Featured toggles sit over the name column.
HEADER_H = 24


def result_header_lines(indent, width, look):
    inner = indent + "\t"
    lines = [indent + "<presetbrowserresultlistheader%s>" % attributes([("title", "PRL Header"), ("x", 12), ("y", LIST_Y),
                                                                       ("w", width), ("h", HEADER_H),
                                                                       ("bg-color", PANEL_COLOUR)] + look)]
    # The column titles where the header's columns are: each a share of the width inside the header's
    # padding, its text inset by a share too (name 0.36/0.067, type 0.30/0.021, designer 0.30/0.046).
    margin = int(width * 0.005)
    content = width - 2 * margin
    x = margin
    for n, (share, inset) in enumerate([(0.36, 0.067), (0.30, 0.021), (0.30, 0.046)], start=1):
        column_w = int(share * content)
        text_x = x + int(inset * content)
        lines.append(inner + "<label%s/>" % attributes([("title", "PRL Header Header Component %d" % n), ("x", text_x),
                                                        ("y", 0), ("w", x + column_w - text_x - 30), ("h", HEADER_H),
                                                        ("text", ""), ("text-color", LABEL_COLOUR),
                                                        ("text-fontsize", 12), ("text-justify", "l")]))
        x += column_w
    toggle = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR),
              ("text-color-active", TITLE_COLOUR), ("text-fontsize", 11)]
    lines.append(inner + "<button%s/>" % attributes([("title", "PRL Header Sel Button 3"), ("x", width - 26), ("y", 2),
                                                     ("w", 22), ("h", HEADER_H - 4), ("text", "v"), ("monostable", 1)]
                                                    + toggle))
    for title, w, text in [("PRL Header Favorites Button", 52, "Liked"), ("PRL Header Featured Button", 70, "Featured")]:
        lines.append(inner + "<button%s/>" % attributes([("title", title), ("x", 0), ("y", 2), ("w", w),
                                                         ("h", HEADER_H - 4), ("text", text)] + toggle))
    # The random order's switch, left of the third column's menu; a column's sort turns it off.
    lines.append(inner + "<button%s/>" % attributes([("title", "PRL Header Random"), ("x", width - 100), ("y", 2),
                                                     ("w", 68), ("h", HEADER_H - 4), ("text", "Random")] + toggle))
    lines.append(indent + "</presetbrowserresultlistheader>")
    return lines


def save_popup_lines(indent):
    """The preset save dialog, hidden until the settings menu's Save Preset As... opens it: the name,
    author, artist, bank, type (a subtype chosen under its type, or a new one typed), comment and
    the characteristic sets, Cancel and Save."""
    inner = indent + "\t"
    width, height = 420, 480
    field = [("editable", 1), ("bg-color", BACKGROUND), ("text-color", TITLE_COLOUR), ("text-fontsize", 13),
             ("text-justify", "l")]
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("monostable", 1)]
    lines = [indent + "<preset-save-popup%s>" % attributes([("title", "PresetSavePopup"), ("x", (WIDTH - width) // 2),
                                                            ("y", (HEIGHT - height) // 2), ("w", width),
                                                            ("h", height), ("bg-color", PANEL_COLOUR), ("hide", 1)])]
    lines += label_lines("PresetSavePopup Title", "Save As", 16, 10, width - 32, 22, inner, TITLE_COLOUR, 16, "l")
    y = 44
    field_w = width - 116
    for label, suffix in [("Name", "Name"), ("Author", "Author"), ("Artist", "Artist"), ("Bank", "Bank"),
                          ("Type", "Type"), ("Comment", "Comment")]:
        lines += label_lines("PresetSavePopup Label " + label, label, 16, y, 80, 24, inner, LABEL_COLOUR, 12, "l")
        title = "PresetSavePopup " + suffix
        if suffix == "Type":
            # The text is read-only until " + New" of a type's menu lets a new subtype be typed.
            lines.append(inner + "<browsercombobox%s>" % attributes([("title", title), ("x", 100), ("y", y),
                                                                     ("w", field_w), ("h", 24), ("item-type", "Types")]))
            lines.append(inner + "\t<textbox%s/>" % attributes([("title", title + " text"), ("x", 0), ("y", 0),
                                                                 ("w", field_w - 26), ("h", 24)] + field))
            lines.append(inner + "\t<button%s/>" % attributes([("title", title + " button"), ("x", field_w - 24),
                                                                ("y", 0), ("w", 24), ("h", 24), ("text", "v")]
                                                               + button))
            lines.append(inner + "</browsercombobox>")
        else:
            lines.append(inner + "<textbox%s/>" % attributes([("title", title), ("x", 100), ("y", y),
                                                              ("w", field_w), ("h", 24)] + field))
        y += 34
    # Every characteristic set, ticked as the preset carries it; a name typed into a set's " + "
    # joins that set ticked.
    lines += characteristic_sets_lines(inner, "PresetSavePopup Label %s", "PresetSavePopup %s",
                                       "PresetSavePopup Characteristic Sets", (16, y, width - 32, height - 52 - y))
    for title, x, text in [("PresetSavePopup Cancel", width - 226, "Cancel"), ("PresetSavePopup Ok", width - 116, "Save")]:
        lines.append(inner + "<button%s/>" % attributes([("title", title), ("x", x), ("y", height - 40), ("w", 100),
                                                         ("h", 28), ("text", text)] + button))
    lines.append(indent + "</preset-save-popup>")
    return lines


def text_input_popup_lines(indent):
    """The shared text-input popup (hidden) that asks for a short name, such as the new bank of the
    browser's Copy To Bank: its title, message, text entry and two buttons."""
    inner = indent + "\t"
    width, height = 420, 170
    label = [("text-color", TITLE_COLOUR)]
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR)]
    return [indent + "<text-input-popup%s>" % attributes([("title", "TextInputPopup"), ("x", (WIDTH - width) // 2),
                                                          ("y", (HEIGHT - height) // 2), ("w", width), ("h", height),
                                                          ("bg-color", PANEL_COLOUR), ("hide", 1)]),
            inner + "<label%s/>" % attributes([("title", "TextInputPopup Title"), ("x", 16), ("y", 10),
                                               ("w", width - 32), ("h", 22),
                                               ("text-fontsize", POPUP_TITLE_FONT)] + label),
            inner + "<label%s/>" % attributes([("title", "TextInputPopup Message"), ("x", 16), ("y", 36),
                                               ("w", width - 32), ("h", 20),
                                               ("text-fontsize", POPUP_TEXT_FONT)] + label),
            inner + "<textbox%s/>" % attributes([("title", "TextInputPopup Text Entry"), ("x", 16), ("y", 66),
                                                 ("w", width - 32), ("h", 26), ("editable", 1),
                                                 ("bg-color", BACKGROUND), ("text-color", TITLE_COLOUR),
                                                 ("text-fontsize", 13), ("text-justify", "l")]),
            inner + "<button%s/>" % attributes([("title", "TextInputPopup Buttons 1"), ("x", width - 116),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            inner + "<button%s/>" % attributes([("title", "TextInputPopup Buttons 2"), ("x", width - 226),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            indent + "</text-input-popup>"]


def status_lines(indent):
    """The value line at the bottom: the message manager writes the hovered control's name and the
    engine's text of its value into the label it finds by name."""
    return [indent + "<smartcomponent%s>" % attributes([("title", "StatusBar"), ("x", 0), ("y", HEIGHT - STATUS_H),
                                                        ("w", WIDTH), ("h", STATUS_H), ("bg-color", TOOLBAR_COLOUR)]),
            indent + "\t<autoscroll-label%s/>" % attributes([("title", "Toolbar_bottom_Description"), ("x", 12),
                                                               ("y", 2),
                                                               ("w", WIDTH - 36 - TOURS_BUTTON_W - MACRO_SWITCH_W - CORNER),
                                                               ("h", STATUS_H - 4),
                                                               ("text", ""), ("text-color", VALUE_COLOUR),
                                                               ("text-fontsize", 12), ("text-justify", "l")]),
            ] + macro_switch_lines(WIDTH - 18 - TOURS_BUTTON_W - MACRO_SWITCH_W - CORNER, 2, STATUS_H - 4, indent + "\t") + \
        tour_button_lines(indent + "\t") + [
            indent + "</smartcomponent>"]


# Read-outs of the engine shown as text in a module's panel, under its controls: (module, parameter).
READOUTS = [("Pads", "TEXT_2DPAD1_X"), ("Pads", "TEXT_2DPAD1_Y"), ("Pads", "TEXT_2DPAD2_X"), ("Pads", "TEXT_2DPAD2_Y")]


# VALUE CONTROLS. Where a panel is better served by another slider than a knob: the levels of the
# mixer channels and of the two amplifiers are faders (a soft bar with a handle, dragged up and
# down as on a mixing desk, so that a row of levels reads at a glance), and the oscillators' coarse
# tunings are value fields in semitones (dragged like a knob, and typed: a click on the field, then
# "7" and Return tunes a fifth up exactly). Each takes a knob's cell, its label under it. A level
# fader shows a MIDI controller's pick-up ghost as the plain knobs do (its colour: with theirs).
LEVEL_FADERS = re.compile(r"^(Mixer|Amp) \d+$")
SEMITONE_FIELDS = re.compile(r"^Osc \d+$")
KNOB_CELL_KINDS = ("knob", "fader", "semitones")
FADER_W = 14
LEVEL_FADER_LOOK = [("type", "ghostfader"), ("fine-tune", 1), ("bg-color", "FF1E2227"), ("fg-color", ACCENT),
                    ("inner-width", 4), ("rounded-corners", "a"), ("rounded-corners-size", 2), ("fader-size", 8),
                    ("fader-color", TITLE_COLOUR), ("fader-hover-color", "FF8AD8FA"), ("fader-corners-size", 2),
                    ("fader-tooltip-tracking", 1)]
# The engine tunes by whole semitones: a drag steps by one, the field shows whole numbers.
SEMITONE_FIELD_LOOK = [("type", "discretizedghost"), ("steps", 24), ("fine-tune", 1), ("bg-color", BUTTON_COLOUR),
                       ("text-color", VALUE_COLOUR), ("text-fontsize", 11), ("text-justify", "c"),
                       ("rounded-corners", "a"), ("rounded-corners-size", 3), ("display-unit", 1),
                       ("precision-displayed", 0)]


# A key follower's trigger zone runs from its low key to its high key: both are note fields that
# drag and take a typed note, and a drag of one end stops at the other, so that the zone never
# turns inside out.
TRIGGER_FIELDS = re.compile(r"^Key Follow \d+$")
TRIGGER_BOUNDS = {"Trigger Low": ("Trigger High", "constrain-upper"), "Trigger High": ("Trigger Low", "constrain-lower")}
TRIGGER_FIELD_LOOK = [("type", "constrainedghost"), ("fine-tune", 1), ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
                      ("text-fontsize", 11), ("text-justify", "c"), ("rounded-corners", "a"),
                      ("rounded-corners-size", 3)]
# The other end of each trigger field, by the field's parameter: (its parameter, its title).
TRIGGER_PARTNERS = {}


def value_controls(modules):
    """Turns the level knobs of the mixer channels and amplifiers into faders, the oscillators'
    coarse tune knobs into semitone fields and the key followers' trigger lists into note fields
    held in order."""
    for module, controls in modules.items():
        by_label = {label: name for name, _, label, _, _ in controls}
        for i, (name, display, label, kind, centred) in enumerate(controls):
            if kind == "combobox" and TRIGGER_FIELDS.match(module) and label in TRIGGER_BOUNDS:
                other, title = TRIGGER_BOUNDS[label]
                if other in by_label:
                    TRIGGER_PARTNERS[name] = (by_label[other], title)
                    controls[i] = (name, display, label, "triggerbound", centred)
            if kind != "knob":
                continue
            if LEVEL_FADERS.match(module) and label == "Level":
                controls[i] = (name, display, label, "fader", centred)
            elif SEMITONE_FIELDS.match(module) and label == "Coarse Tune":
                controls[i] = (name, display, label, "semitones", centred)


def fader_lines(control, x, y, w, indent, label_lines_count, knob):
    """A vertical fader in a knob's cell, its label under it."""
    name, display, label, _, _ = control
    lines = control_label_lines("Label_" + name, label, x, y + knob + 1, w, label_lines_count, indent)
    return lines + [indent + "<softbar%s/>" % attributes([("title", "Ctl_" + name), ("param", name),
                                                          ("x", x + (w - FADER_W) // 2), ("y", y), ("w", FADER_W),
                                                          ("h", knob), ("predefined-style", "LevelFader"),
                                                          ("param-tooltip-name", display)])]


def semitone_field_lines(control, x, y, w, indent, label_lines_count, knob):
    """A value field in semitones in a knob's cell, its label under it."""
    name, display, label, _, _ = control
    lines = control_label_lines("Label_" + name, label, x, y + knob + 1, w, label_lines_count, indent)
    return lines + [indent + "<textslider%s/>" % attributes([("title", "Ctl_" + name), ("param", name),
                                                             ("x", x + 3), ("y", y + (knob - CONTROL_H - 2) // 2),
                                                             ("w", w - 6), ("h", CONTROL_H + 2),
                                                             ("predefined-style", "SemitoneField"),
                                                             ("param-tooltip-name", display)])]


def trigger_field_lines(control, x, y, w, indent, label_lines_count, _knob):
    """A note field in a list's cell, its label over it, held on its side of the other end."""
    name, display, label, _, _ = control
    other, title = TRIGGER_PARTNERS[name]
    lines = control_label_lines("Label_" + name, label, x, y, w, label_lines_count, indent)
    top = y + LABEL_LINE_H * label_lines_count + 1
    return lines + [indent + "<textslider%s>" % attributes([("title", "Ctl_" + name), ("param", name), ("x", x + 2),
                                                            ("y", top), ("w", w - 4), ("h", CONTROL_H),
                                                            ("predefined-style", "TriggerField"),
                                                            ("param-tooltip-name", display)]),
                    indent + "\t<multiple_params%s/>" % attributes([("param", name), ("title", "main")]),
                    indent + "\t<multiple_params%s/>" % attributes([("param", other), ("title", title)]),
                    indent + "</textslider>"]


VALUE_CONTROL_LINES = {"fader": fader_lines, "semitones": semitone_field_lines, "triggerbound": trigger_field_lines}


# A ghost: where a MIDI controller in pick-up mode stands until it reaches the control's value, an
# amber span that the blue value arc does not hide. Every control such a controller can drive shows it.
KNOB_GHOST_COLOUR = "A0FFB74D"


def styles():
    return [("Knob", KNOB_LOOK + [("type", "ghost"), ("ghost-color", KNOB_GHOST_COLOUR)]),
            ("CentredKnob", KNOB_LOOK + [("bipolar", 1), ("type", "magneticghost"), ("ghost-color", KNOB_GHOST_COLOUR)]),
            ("FeedbackKnob", KNOB_LOOK + [("type", "feedbackghost"), ("ghost-color", KNOB_GHOST_COLOUR)]),
            ("LevelFader", LEVEL_FADER_LOOK + [("ghost-color", KNOB_GHOST_COLOUR)]),
            ("SemitoneField", SEMITONE_FIELD_LOOK + [("ghost-color", KNOB_GHOST_COLOUR)]),
            ("TriggerField", TRIGGER_FIELD_LOOK + [("ghost-color", KNOB_GHOST_COLOUR)]),
            ("StepBar", STEP_BAR_LOOK),
            ("Switch", [("text", "Off"), ("text-active", "On"), ("text-color", VALUE_COLOUR),
                        ("text-color-active", TITLE_COLOUR), ("bg-color", BUTTON_COLOUR),
                        ("bg-active-color", BUTTON_ON_COLOUR)]),
            ("ToggleSwitch", [("type", "toggle-switch"), ("bg-color", BUTTON_COLOUR),
                              ("active-bg-color", BUTTON_ON_COLOUR), ("rounded-corners", "a"),
                              ("rounded-corners-size", CONTROL_H // 2), ("switch-w", CONTROL_H - 4),
                              ("switch-h", CONTROL_H - 4), ("switch-bg-color", LABEL_COLOUR),
                              ("switch-hover-bg-color", TITLE_COLOUR), ("switch-active-bg-color", TITLE_COLOUR),
                              ("switch-rounded-corners", "a"), ("switch-rounded-corners-size", (CONTROL_H - 4) // 2)]),
            ("Step", [("type", "increment"), ("wrap", 0), ("bg-color", BUTTON_COLOUR),
                      ("hover-bg-color", BUTTON_ON_COLOUR), ("text-color", TITLE_COLOUR), ("text-fontsize", 13),
                      ("rounded-corners", "a"), ("rounded-corners-size", 3)]),
            # A value too long for its list is cut with an ellipsis (the value line names it whole).
            ("List", [("text-color", VALUE_COLOUR), ("text-ellipsize", 1)]),
            ("Tab", [("text-color", LABEL_COLOUR), ("text-color-active", TITLE_COLOUR), ("bg-color", BUTTON_COLOUR),
                     ("bg-active-color", BUTTON_ON_COLOUR)])]


# The popups' texts: a title, and messages and questions of a few lines read at a glance.
POPUP_TITLE_FONT = 16
POPUP_TEXT_FONT = 13


def message_popup_lines(indent, title="MessagePopup"):
    """The shared message popup that the editor finds by its title and fills for every message: its
    title, its message (the popup grows or shrinks to it) and two buttons; hidden until shown,
    centred over the editor."""
    inner = indent + "\t"
    width, height = 420, 150
    label = [("text-color", TITLE_COLOUR)]
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR)]
    return [indent + "<message-popup%s>" % attributes([("title", title), ("x", (WIDTH - width) // 2),
                                                       ("y", (HEIGHT - height) // 2), ("w", width),
                                                       ("h", height), ("bg-color", PANEL_COLOUR), ("hide", 1)]),
            inner + "<label%s/>" % attributes([("title", title + " Title"), ("x", 16), ("y", 10),
                                               ("w", width - 32), ("h", 22),
                                               ("text-fontsize", POPUP_TITLE_FONT)] + label),
            inner + "<label%s/>" % attributes([("title", title + " Message"), ("x", 16), ("y", 40),
                                               ("w", width - 32), ("h", 60), ("text-multiline", 1),
                                               ("text-fontsize", POPUP_TEXT_FONT)] + label),
            inner + "<button%s/>" % attributes([("title", title + " Buttons 1"), ("x", width - 116),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            inner + "<button%s/>" % attributes([("title", title + " Buttons 2"), ("x", width - 226),
                                                ("y", height - 40), ("w", 100), ("h", 28)] + button),
            indent + "</message-popup>"]


# MIDI learn: the learn switch in the toolbar (every page's controls can be learned while it is on),
# and the MIDI page with the configuration menu, the configuration's name and the assignment list.
MIDI_PAGE = "MIDI"
MIDI_LEARN_W = 64
MIDI_ROW_H = 22


def midi_learn_button_lines(x, y, h, indent):
    """The learn switch: bound to the host's "MIDI Assign" parameter; while it is on, the controls
    show whether they are learned, and the next control touched takes the next moved controller."""
    return [indent + "<buttoncontrolled%s/>" % attributes([("title", "MidiLearnSwitch"), ("param", "MIDI Assign"),
                                                           ("x", x), ("y", y), ("w", MIDI_LEARN_W), ("h", h),
                                                           ("predefined-style", "Switch"), ("text", "Learn"),
                                                           ("text-active", "Learning"),
                                                           ("param-tooltip-name", "MIDI Learn")])]


def midi_page_lines(indent):
    """The MIDI page: the configuration menu and name, then the assignment list (channel, controller,
    control, range) under its header, scrolled when long."""
    inner = indent + "\t"
    deeper = inner + "\t"
    height = KEYBOARD_Y - MARGIN - PAGE_Y
    # The list takes the page's width.
    list_w = WIDTH - 24
    list_top = 92
    look = [("title-color", TITLE_COLOUR), ("header-color", LABEL_COLOUR), ("bar-color", ACCENT), ("font", "Inter"),
            ("fontsize-title", 13), ("fontsize", 13), ("scrollbar-width", 6), ("row-height", MIDI_ROW_H),
            ("padding-x", 0.005), ("bg-hover-color", BUTTON_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR),
            ("text-color", VALUE_COLOUR), ("text-hover-color", TITLE_COLOUR), ("text-active-color", TITLE_COLOUR),
            ("text-color-grey", LABEL_COLOUR)]
    cells = [("slider-margin", 4), ("slider-empty-color", BUTTON_COLOUR), ("slider-fill-color", BUTTON_ON_COLOUR),
             ("slider-border-color", PANEL_COLOUR), ("slider-text-color", TITLE_COLOUR),
             ("slider-background-transparency", 0.5), ("slider-border-thickness", 1)]
    # The toolbar and the list carry the configuration record parameter, which is no control: no hint.
    # Made when first shown: nothing outside the page reaches its widgets.
    return [indent + "<smartcomponent%s>" % attributes([("title", "Page_" + MIDI_PAGE), ("build", "when-shown"),
                                                        ("x", 0), ("y", PAGE_Y), ("w", WIDTH), ("h", height)]),
            inner + "<toolbar_midiconfig%s>" % attributes([("title", "MidiConfigToolbar"), ("x", 12), ("y", 12),
                                                           ("w", list_w - MIDI_LEARN_CHOICE_W - 12), ("h", 30),
                                                           ("extension", "midiconfig"),
                                                           ("param-tooltip", 0)]),
            deeper + "<button%s/>" % attributes([("title", "Toolbar_MidiConfig_MidiMenu"), ("x", 0), ("y", 0),
                                                 ("w", 150), ("h", 30), ("text", "MIDI Configs"),
                                                 ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
                                                 ("monostable", 1)]),
            deeper + "<label%s/>" % attributes([("title", "Toolbar_MidiConfig_ConfigName"), ("x", 162), ("y", 0),
                                                ("w", list_w - MIDI_LEARN_CHOICE_W - 12 - 162), ("h", 30),
                                                ("text", ""),
                                                ("text-color", TITLE_COLOUR), ("text-fontsize", 14),
                                                ("text-justify", "l"), ("intercept-mouse", 0)]),
            inner + "</toolbar_midiconfig>",
            ] + midi_learn_choice_lines(inner, 12 + list_w - MIDI_LEARN_CHOICE_W) + [
            inner + "<label%s/>" % attributes([("title", "MidiLearnHint"), ("x", 12), ("y", 48), ("w", list_w),
                                               ("h", 16), ("text", "Turn Learn on, touch a control, then move a "
                                                                   "controller of your MIDI keyboard."),
                                               ("text-color", LABEL_COLOUR), ("text-fontsize", 12),
                                               ("text-justify", "l"), ("intercept-mouse", 0)]),
            inner + "<midiassignmentresultlistheader%s/>" % attributes(
                [("title", "MidiAssignmentHeader"), ("x", 12), ("y", list_top - 24), ("w", list_w), ("h", 24)] + look),
            inner + "<zoomablecomponent%s>" % attributes([("title", "MidiAssignmentScroll"),
                                                          ("attached_comp", "MidiAssignmentList"), ("x", 12),
                                                          ("y", list_top), ("w", list_w), ("h", height - list_top - 12),
                                                          ("zooming", 0), ("stretch-width", 1),
                                                          ("show-scrollbar", "vertical"), ("scrollbar-width", 8),
                                                          ("bg-color", PANEL_COLOUR)]),
            deeper + "<midiassignmentresultlist%s/>" % attributes(
                [("title", "MidiAssignmentList"), ("x", 0), ("y", 0), ("w", list_w), ("h", height - list_top - 12),
                 ("bg-color", PANEL_COLOUR), ("param-tooltip", 0)] + look + cells),
            inner + "</zoomablecomponent>",
            indent + "</smartcomponent>"]


# The learn-target button, the controller label and the controller model menu, at the top right.
MIDI_LEARN_CHOICE_W = 200 + 12 + 80 + 200


def midi_learn_choice_lines(indent, x):
    """Beside the configuration menu: the parameter the next moved controller learns, picked from a
    menu of every assignable control, and the hardware controller model in use."""
    width = 200
    return [indent + "<button%s/>" % attributes([("title", "Midi Assign From List"), ("x", x), ("y", 12),
                                                 ("w", width), ("h", 30), ("text", "Learn a Control..."),
                                                 ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
                                                 ("monostable", 1)]),
            indent + "<label%s/>" % attributes([("title", "MidiControllerLabel"), ("x", x + width + 12), ("y", 12),
                                                ("w", 80), ("h", 30), ("text", "Controller"),
                                                ("text-color", LABEL_COLOUR), ("text-fontsize", 12),
                                                ("text-justify", "l"), ("intercept-mouse", 0)]),
            indent + "<combobox%s/>" % attributes([("title", "Midi_Settings_Select_MidiController"),
                                                   ("param", "MIDI Controller"), ("x", x + width + 92), ("y", 15),
                                                   ("w", 200), ("h", 24), ("predefined-style", "List"),
                                                   ("param-tooltip-name", "MIDI Controller")])]


def midi_save_popup_lines(indent):
    """The name of a MIDI configuration being saved (hidden until Save Current Config As...)."""
    inner = indent + "\t"
    width, height = 420, 140
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("monostable", 1)]
    return [indent + "<smartcomponent%s>" % attributes([("title", "MidiSavePopup"), ("x", (WIDTH - width) // 2),
                                                        ("y", (HEIGHT - height) // 2), ("w", width), ("h", height),
                                                        ("bg-color", PANEL_COLOUR), ("hide", 1)])
            ] + label_lines("MidiConfig_Save Title", "Save MIDI Config As", 16, 10, width - 32, 22, inner, TITLE_COLOUR,
                    16, "l") + [
            inner + "<textbox%s/>" % attributes([("title", "Save MidiConfig Name Editor"), ("x", 16), ("y", 40),
                                                 ("w", width - 32), ("h", 26), ("editable", 1),
                                                 ("bg-color", BACKGROUND), ("text-color", TITLE_COLOUR),
                                                 ("text-fontsize", 13), ("text-justify", "l")]),
            inner + "<label%s/>" % attributes([("title", "Save MidiConfig Name Label"), ("x", 16), ("y", 70),
                                               ("w", width - 32), ("h", 18), ("text", ""),
                                               ("text-color", LABEL_COLOUR), ("text-fontsize", 12),
                                               ("text-justify", "l")]),
            inner + "<button%s/>" % attributes([("title", "MidiConfig Save Buttons Cancel"), ("x", width - 226),
                                                ("y", height - 40), ("w", 100), ("h", 28), ("text", "Cancel")]
                                               + button),
            inner + "<button%s/>" % attributes([("title", "MidiConfig Save Buttons Ok"), ("x", width - 116),
                                                ("y", height - 40), ("w", 100), ("h", 28), ("text", "Save")]
                                               + button),
            indent + "</smartcomponent>"]


# The macro panel: a drawer over the right of the pages, opened from the toolbar, so that the
# controls of the page under it stay in reach while a macro takes its next destination.
MACRO_SWITCH_W = 64
MACRO_COUNT = 4
MACRO_SLOTS = 4
MACRO_DRAWER_W = 372
MACRO_ROW_H = 56
MACRO_ROWS_Y = 112


def macro_switch_lines(x, y, h, indent):
    """The status bar's switch that opens and closes the macro drawer."""
    return [indent + "<button%s/>" % attributes([("title", "MacroPanelSwitch"), ("x", x), ("y", y),
                                                 ("w", MACRO_SWITCH_W), ("h", h), ("predefined-style", "Switch"),
                                                 ("text", "Macros"), ("text-active", "Macros"), ("monostable", 0)])]


def macro_drawer_lines(indent):
    """The drawer "macroPanel": a tab per macro (its selector, which edits that macro, and its knob),
    then the edited macro's panel ("MacroContent": per mapping slot a row with the destination's
    name and the range's two knobs, and the macro's value beside it) and the add-destination
    button, which takes the next control touched as a destination."""
    inner = indent + "\t"
    deeper = inner + "\t"
    row_w = MACRO_DRAWER_W - 24 - 52
    height = MACRO_ROWS_Y + MACRO_SLOTS * MACRO_ROW_H + 48
    text = [("text-color", VALUE_COLOUR), ("text-fontsize", 12)]
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "macroPanel"), ("x", WIDTH - MARGIN - MACRO_DRAWER_W),
                                                         ("y", PAGE_Y), ("w", MACRO_DRAWER_W), ("h", height),
                                                         ("bg-color", PANEL_COLOUR), ("hide", 1)])]
    lines += label_lines("Title_Macros", "MACROS", 12, 4, 200, 20, inner, TITLE_COLOUR, 11, "l")
    tab_w = (MACRO_DRAWER_W - 24) // MACRO_COUNT
    for i in range(1, MACRO_COUNT + 1):
        x = 12 + (i - 1) * tab_w
        lines.append(inner + "<param-selector%s/>" % attributes(
            [("title", "Macro Select %d" % i), ("param", "Macro%d" % i), ("show-popup", 0), ("x", x), ("y", 28),
             ("w", tab_w - 6), ("h", 22), ("text", "Macro %d" % i), ("text-justify", "c"),
             ("bg-color", BUTTON_COLOUR), ("edited-color", ACCENT)] + text))
        lines.append(inner + "<softknob%s/>" % attributes([("title", "Macro %d Knob" % i), ("param", "Macro%d" % i),
                                                           ("x", x + (tab_w - 6 - 40) // 2), ("y", 56), ("w", 40),
                                                           ("h", 40), ("predefined-style", "Knob"),
                                                           ("param-tooltip-name", "Macro %d" % i)]))
    lines.append(inner + "<macro-content-panel%s>" % attributes([("title", "MacroContent"), ("x", 12),
                                                                 ("y", MACRO_ROWS_Y), ("w", MACRO_DRAWER_W - 24),
                                                                 ("h", MACRO_SLOTS * MACRO_ROW_H)]))
    # The macro's value lies inside its row, so that a row without destination hides it too.
    for n in range(1, MACRO_SLOTS + 1):
        y = (n - 1) * MACRO_ROW_H
        lines.append(deeper + "<button%s>" % attributes(
            [("title", "Macro Container %d" % n), ("x", 0), ("y", y), ("w", MACRO_DRAWER_W - 24),
             ("h", MACRO_ROW_H - 4),
             ("text", ""), ("text-justify", "l"), ("monostable", 0), ("bg-color", BUTTON_COLOUR),
             ("bg-active-color", BUTTON_ON_COLOUR), ("text-color-active", TITLE_COLOUR)] + text))
        for k, (role, param) in enumerate([("Min", "Min"), ("Max", "Max")]):
            lines.append(deeper + "\t<softknob%s/>" % attributes(
                [("title", "Macro %s %d Knob" % (role, n)), ("param", "Macro1_%d_%s" % (n - 1, param)),
                 ("x", row_w - 92 + 46 * k), ("y", 6), ("w", 40), ("h", 40), ("predefined-style", "Knob"),
                 ("param-tooltip-name", "Range " + role)]))
        lines.append(deeper + "\t<softknob%s/>" % attributes(
            [("title", "Macro Envelope %d Macro View" % n), ("param", "Macro1"), ("x", row_w + 8), ("y", 6),
             ("w", 40), ("h", 40), ("predefined-style", "Knob"), ("param-tooltip-name", "Macro")]))
        lines.append(deeper + "</button>")
    lines.append(inner + "</macro-content-panel>")
    lines.append(inner + "<button%s/>" % attributes(
        [("title", "Panel Macro Add Destination"), ("x", 12), ("y", MACRO_ROWS_Y + MACRO_SLOTS * MACRO_ROW_H + 8),
         ("w", 180), ("h", 28), ("text", "Add Destination"), ("text-active", "Touch a control"), ("monostable", 0),
         ("bg-color", BUTTON_COLOUR), ("bg-active-color", BUTTON_ON_COLOUR), ("text-color-active", TITLE_COLOUR)]
        + text))
    lines.append(indent + "</smartcomponent>")
    return lines


def macro_drawer_connections(indent):
    """The toolbar switch opens and closes the drawer; a macro's tab opens it too."""
    return [indent + "<connect%s/>" % attributes([("src", "MacroPanelSwitch"), ("signal", "ToggleStateChanged"),
                                                  ("slot", "OpenOrClose"), ("dest", "macroPanel")]),
            indent + "<connect%s/>" % attributes([("src", "MacroContent"), ("signal", "OpenMacroPanel"),
                                                  ("slot", "SwitchOn"), ("dest", "MacroPanelSwitch")])]


def browser_page_connections(indent):
    """The browser page's liked and explore requests (the hardware's among them) bring the Browser page
    to the front; the page itself shows the liked or the all-sounds view."""
    ident = BROWSER_PAGE.replace(" ", "_")
    return [indent + "<connect%s/>" % attributes([("src", "PresetBrowser"), ("signal", signal),
                                                  ("slot", "SetActivePage_Tab_" + ident), ("dest", "Pages")])
            for signal in ("OpenGuiPageLiked", "OpenGuiPageExplore")] + drop_zone_connections(indent)


def page_names():
    return [page for page, _ in PAGES] + [ENVELOPES_PAGE, BROWSER_PAGE, MIDI_PAGE]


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


def source_module(source, modules):
    """The module whose panel carries the output jack of a patch source."""
    if source in SOURCE_MODULES:
        return SOURCE_MODULES[source]
    for prefix, module in SOURCE_PREFIX_MODULES:
        if source.startswith(prefix):
            return module
    named = [m for m in modules if source == m or source.startswith(m + " ")]
    if named:
        return max(named, key=len)
    return "Voice"


def jack_label(label):
    return re.sub(r"\s*\bInput\b\s*", " ", label).strip() or label


# Outputs whose source name says nothing on their module's panel: the filter bank's output is the
# engine's "Filter 4", the formant filter's is "Formant Filter".
SOURCE_LABELS = {"Filter 4": "Output", "Formant Filter": "Output"}


def label_directions(controls):
    """Jacks of one panel that share a label say whether they are inputs or outputs ("In 1" and
    "Out 1", "Low-Pass In" and "Low-Pass Out"), and so does a jack that shares its label with a
    switch or a list of its panel (the sequencer's "Start" switch and its "Start In" trigger). A knob
    and the jack that modulates it keep one label."""
    counts = {}
    for c in controls:
        if c[3] in ("jack", "source"):
            counts[c[2]] = counts.get(c[2], 0) + 1
    switched = {c[2] for c in controls if c[3] in ("buttoncontrolled", "combobox")}
    named = []
    for c in controls:
        if c[3] in ("jack", "source") and (counts[c[2]] > 1 or c[2] in switched):
            direction = "In" if c[3] == "jack" else "Out"
            label = "%s %s" % (direction, c[2]) if c[2].isdigit() else "%s %s" % (c[2], direction)
            c = (c[0], c[1], label) + tuple(c[3:])
        named.append(c)
    return named


def add_patch_jacks(path, modules):
    """Gives each module its jacks: its cable inputs (already among its controls as "jack") learn
    their positions and default sources, and its patch sources join as "source" controls. Returns
    (sources, inputs) as read_patch does."""
    sources, inputs = read_patch(path)
    positions = {name: (i + 1, default) for i, (name, _, _, default) in enumerate(inputs)}
    for module, controls in modules.items():
        # A jack says it is an input: its label need not.
        modules[module] = [c if c[3] != "jack" else (c[0], c[1], jack_label(c[2]), c[3], positions[c[0]])
                           for c in controls]
    for k, source in enumerate(sources[1:], 1):
        module = source_module(source, modules)
        if module not in modules:
            sys.exit("the patch source %r belongs to no module" % source)
        label = source[len(module):].strip() if source.startswith(module + " ") else source
        label = SOURCE_LABELS.get(source, short_label(label))
        modules[module].append((k, source, label, "source", PATCH_FAMILIES[patch_family(source)][1]))
    for module, controls in modules.items():
        modules[module] = label_directions(controls)
    return sources, inputs


def jack_lines(control, x, y, w, indent, label_count=1):
    """A jack in a cell of a module panel: its label above it, the jack centred under it."""
    name, display, label, kind, extra = control
    top = y + LABEL_LINE_H * label_count + 1
    bounds = [("x", x + (w - PATCH_JACK) // 2), ("y", top + (CONTROL_H - PATCH_JACK) // 2), ("w", PATCH_JACK),
              ("h", PATCH_JACK)]
    if kind == "source":
        jack = [("title", "Patch Out %d" % name)] + bounds + [("out-target", display), ("bg-color", extra),
                                                              ("cable-color", extra), ("tooltip", display)]
        ident = "Out_%d" % name
    else:
        position, default = extra
        jack = [("title", "Patch In %d" % position), ("param", name)] + bounds + [
            ("none-index", 0), ("bg-color", TITLE_COLOUR), ("tooltip", display)]
        if default > 0:
            jack.append(("bypass-index", default))
        ident = "In_%d" % position
    tag = "cableoutput" if kind == "source" else "cableinput"
    return control_label_lines("PatchLabel_" + ident, label, x, y, w, label_count, indent) + [
        indent + "<%s%s/>" % (tag, attributes(jack))]


# How far a cable hangs below the line between its jacks at rest: its 39 links pulled by gravity g
# against springs of strength 15 on points of mass 0.01 sag g x 0.01 x 39^2 / (8 x 15) pixels at the
# middle, whatever its length. 12 px keeps a cable between the jacks of one row above the labels of
# the next row (a jack row is 33 px and more, its jack's centre 21 px under the row's top).
CABLE_SAG = 12
CABLE_GRAVITY = round(CABLE_SAG * 8 * 15.0 / (0.01 * 39 ** 2))


def rack_lines(sources, inputs, indent):
    """The opening of the cable manager over the rack's pages: its inputs, then the jacks' menus by
    family and by module (closed by the caller after the pages)."""
    jacks = indent + "\t"
    lines = [indent + "<cablemanager%s>" % attributes([
        ("title", "Patch"), ("x", 0), ("y", PAGE_Y), ("w", WIDTH), ("h", KEYBOARD_Y - PAGE_Y),
        ("nb-inputs", len(inputs)), ("nb-outputs", len(sources) - 1), ("none-index", 0), ("unplug-hidden", 0),
        ("gravity", CABLE_GRAVITY),
        ("page-names", "|".join(page for page, _ in PAGES)),
        ("page-tabs", "_".join(str(page_names().index(page)) for page, _ in PAGES))])]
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
    return lines


def patch_page_connections(indent):
    """A click on a plug whose other end is on another page (or its menu's "Go to") shows that
    page: the cable manager gives the tab of each of its pages ("page-tabs")."""
    return [indent + "<connect%s/>" % attributes([("src", "Patch"), ("signal", "GoToPage"), ("slot", "SetActive"),
                                                  ("dest", "Pages")])]


def add_key_zones(modules):
    """A key-zone selector control after the lists of each key follower."""
    for module, roles in KEY_ZONES.items():
        names = {c[0] for c in modules.get(module, [])}
        if any(param not in names for param, _ in roles):
            sys.exit("the key zone of %s lacks one of its parameters" % module)
        modules[module].append((module, module + " Zone", "Zone", "keyboardselector", False))


def key_zone_lines(module, x, y, w, indent):
    """The keyboard selector of a key follower's zone, bound by role."""
    ident = module.replace(" ", "_")
    lines = [indent + "<keyboardselector%s>" % attributes([
        ("title", "KeyZone_" + ident), ("x", x), ("y", y), ("w", w), ("h", KEY_ZONE_H),
        ("nb-keys", KEY_ZONE_KEYS), ("first-key", KEY_ZONE_FIRST_NOTE), ("white-inactive", "FF8A949C"),
        ("white-active", "FFE6E6E6"), ("black-inactive", "FF202428"), ("black-active", "FF0B0C0E"),
        ("root-active", ACCENT), ("root-inactive", ACCENT), ("c-border-color", "FF5A646C")])]
    for param, role in KEY_ZONES[module]:
        lines.append(indent + "\t<multiple_params%s/>" % attributes([("param", param), ("title", role)]))
    return lines + [indent + "</keyboardselector>"]


def keyboard_lines(path, indent):
    """The keyboard strip: a soft keyboard over the note parameters, its keys cloned from two
    template buttons (white keys light grey, black keys dark, both in the accent colour while down)."""
    names = {p.get("name") for p in ET.parse(path).getroot().iter("param")}
    first = "KeyboardNote%d" % (KEYBOARD_FIRST_NOTE + 1)
    if first not in names or "KeyboardNote%d" % (KEYBOARD_FIRST_NOTE + KEYBOARD_KEYS) not in names:
        sys.exit("the keyboard's note parameters are missing")
    whites = sum(1 for n in range(KEYBOARD_FIRST_NOTE, KEYBOARD_FIRST_NOTE + KEYBOARD_KEYS) if n % 12 not in (1, 3, 6, 8, 10))
    w, h = WIDTH - 2 * MARGIN - 2 * KEYBOARD_PAD, KEYBOARD_H - 2 * KEYBOARD_PAD
    white_w = w // whites - 2
    inner = indent + "\t"
    keys = inner + "\t"
    key = [("x", 0), ("y", 0), ("bg-active-color", ACCENT), ("border-color", BACKGROUND), ("border-thickness", 1)]
    return [indent + "<smartcomponent%s>" % attributes([("title", "KeyboardStrip"), ("x", MARGIN), ("y", KEYBOARD_Y),
                                                         ("w", WIDTH - 2 * MARGIN), ("h", KEYBOARD_H),
                                                         ("bg-color", TOOLBAR_COLOUR)]),
            inner + "<soft-keyboard%s>" % attributes([("title", "Keyboard"), ("x", KEYBOARD_PAD), ("y", KEYBOARD_PAD),
                                                      ("w", w), ("h", h), ("param", first),
                                                      ("nb-keys", KEYBOARD_KEYS),
                                                      ("first-midi-note", KEYBOARD_FIRST_NOTE)]),
            keys + "<button%s/>" % attributes([("title", "Keyboard White Key Template"), ("w", white_w), ("h", h),
                                               ("bg-color", "FFE6E6E6")] + key),
            keys + "<button%s/>" % attributes([("title", "Keyboard Black Key Template"), ("w", white_w * 3 // 5),
                                               ("h", h * 3 // 5), ("bg-color", "FF15171A")] + key),
            inner + "</soft-keyboard>",
            indent + "</smartcomponent>"]


def envelopes_page_lines(path, indent):
    """The envelopes page: one titled panel per envelope, its editor bound by role."""
    names = {p.get("name") for p in ET.parse(path).getroot().find("vst").findall("param")}
    inner = indent + "\t"
    # Made when first shown: nothing outside the page reaches its widgets.
    lines = [indent + "<smartcomponent%s>" % attributes([("title", "Page_" + ENVELOPES_PAGE), ("build", "when-shown"),
                                                          ("x", 0), ("y", PAGE_Y), ("w", WIDTH),
                                                          ("h", KEYBOARD_Y - PAGE_Y)])]
    columns = ENVELOPE_COLUMNS
    left = MARGIN
    ENVELOPE_W = (WIDTH - 2 * MARGIN + GAP) // columns - GAP
    # The rows reach the page's margin above the keyboard, as the rack's pages do.
    ENVELOPE_H = (KEYBOARD_Y - MARGIN - PAGE_Y + GAP) // ENVELOPE_ROWS - GAP - PANEL_TITLE_H - 4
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
            ("h", ENVELOPE_H), ("line-color", ACCENT), ("level-1", 1),
            # The shape fills its graph whatever its length.
            ("fit-times", 1)]))
        for role in ENVELOPE_ROLES:
            param = role % suffix if "%s" in role else role
            if param != "-1" and param not in names:
                sys.exit("no parameter %s for the envelope of %s" % (param, module))
            lines.append(inner + "\t\t<multiple_params%s/>" % attributes([("param", param)]))
        lines += [inner + "\t</envelopeeditor>", inner + "</smartcomponent>"]
    lines.append(indent + "</smartcomponent>")
    return lines


# ---- screens, bars and step rows inside module panels ----

# The filters drawn on their panels: (module, parameter suffix).
FILTER_SCREENS = {"Filter %d" % i: "FILTRE%d" % i for i in (1, 2, 3)}
FILTER_SCREEN_H = 92
SCREEN_COLOUR = "FF1E2227"
# The LFOs' cycles drawn on their panels: (module, parameter suffix). The engine's width bends the
# triangle (its rise takes that share of the cycle); the LFO has no shape parameter, so the screen
# shows that output, bound to the width alone: a display beside the width knob, no control of it.
LFO_SCREENS = {"LFO %d" % i: "LFO%d" % i for i in (1, 2)}
LFO_SCREEN_H = 56
# The phaser's panel draws its response: notches along the sweep, as many as its stages make (the
# type's 6 or 12 stages, handed to the screen by a converter of the type's index).
PHASER = "Phaser"
PHASER_STAGES = [6, 12]
FILTER_BANK = "Filter Bank"
FILTER_BANK_BANDS = 14
HISTOGRAM_H = 64
# The sequencer's rows: three rows of eight steps, their values -12..12 semitones.
SEQUENCER = "Sequencer"
SEQUENCER_ROWS = 3
SEQUENCER_STEPS = 8
STEP_ROW_H = 64
STEP_ROW_LABEL_H = 13
STEP_TOOLS = [("Draw", 0), ("Line", 1), ("Erase", 2)]
STEP_TOOL_H = 20


def undo_lines(x, y, h, indent):
    """Undo and redo of the instrument's history (a stroke over the steps is one step of it); the
    history list's button stays hidden, the editor having no list to show."""
    inner = indent + "\t"
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("y", 0), ("w", 60), ("h", h)]
    return [indent + "<undosystemdisplay%s>" % attributes([("title", "UndoHistory"), ("x", x), ("y", y),
                                                          ("w", UNDO_W), ("h", h)]),
            inner + "<button%s/>" % attributes([("title", "Undo"), ("x", 0), ("text", "Undo")] + button),
            inner + "<button%s/>" % attributes([("title", "Redo"), ("x", 66), ("text", "Redo")] + button),
            inner + "<button%s/>" % attributes([("title", "ShowHistory"), ("x", 0), ("y", 0), ("w", 1), ("h", 1),
                                                ("hide", 1)]),
            indent + "</undosystemdisplay>"]


# The A/B comparison under the title: the switch shows which sound state is heard ("A" or "B")
# and a click on it makes the other one heard; "Copy" copies the heard state onto the other. Each
# is one step of the history (an undone switch turns the switch back).
AB_Y = PRESET_TOOLBAR_Y
AB_BUTTON_W = 60


def ab_lines(indent):
    bounds = [("y", AB_Y), ("w", AB_BUTTON_W), ("h", PRESET_TOOLBAR_H)]
    return [indent + "<buttoncontrolled%s/>" % attributes([("title", "AB_Switch"), ("param", "ABView"), ("x", 14)] +
                                                          bounds + [("predefined-style", "Switch"), ("text", "A"),
                                                                    ("text-active", "B"),
                                                                    ("text-color-active", ACCENT),
                                                                    ("bg-active-color", BUTTON_COLOUR),
                                                                    ("param-tooltip-name", "A/B Comparison")]),
            indent + "<button%s/>" % attributes([("title", "AB_Copy"), ("x", 14 + AB_BUTTON_W + 8), ("text", "Copy")] +
                                                bounds + [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR)])]


def ab_action_lines(indent):
    """The comparison itself (every saved parameter up to the last host and internal ones) and the
    buttons' connections to it."""
    return [indent + "<abcomparison%s>" % attributes([("title", "ABComparison")]),
            indent + "\t<multiple_params%s/>" % attributes([("title", "LastVSTParam"), ("param", "LastVSTParam")]),
            indent + "\t<multiple_params%s/>" % attributes([("title", "LastInternalParam"), ("param", "LastInternalParam")]),
            indent + "\t<multiple_params%s/>" % attributes([("title", "ABView"), ("param", "ABView")]),
            indent + "</abcomparison>",
            indent + "<connect%s/>" % attributes([("src", "AB_Switch"), ("signal", "MouseUpVoid"),
                                                  ("slot", "SwitchStates"), ("dest", "ABComparison")]),
            indent + "<connect%s/>" % attributes([("src", "AB_Copy"), ("signal", "MouseUpVoid"),
                                                  ("slot", "DuplicateState"), ("dest", "ABComparison")])]


def sequencer_row_param(row, step):
    return "SORTIE%d_PAS%d_SEQUENCEUR" % (row, step)


def without_sequencer_rows(modules):
    """The modules without the rows' step values, which the sequencer's panel edits."""
    rows = {sequencer_row_param(r, s) for r in range(1, SEQUENCER_ROWS + 1) for s in range(1, SEQUENCER_STEPS + 1)}
    found = {c[0] for controls in modules.values() for c in controls if c[0] in rows}
    if found != rows:
        sys.exit("the sequencer's rows lack %s" % ", ".join(sorted(rows - found)))
    displays = {c[0]: c[1] for controls in modules.values() for c in controls if c[0] in rows}
    SEQUENCER_DISPLAYS.update(displays)
    return {module: [c for c in controls if c[0] not in rows] for module, controls in modules.items()}


SEQUENCER_DISPLAYS = {}


def extra_panel_height(module):
    if module in FILTER_SCREENS or module == PHASER:
        return FILTER_SCREEN_H + 6
    if module in LFO_SCREENS:
        return LFO_SCREEN_H + 6
    if module == FILTER_BANK:
        return 2 * (STEP_ROW_LABEL_H + HISTOGRAM_H) + 8
    if module == SEQUENCER:
        return SEQUENCER_ROWS * (STEP_ROW_LABEL_H + STEP_ROW_H + 4) + STEP_TOOL_H + 8
    return 0


def extra_panel_lines(module, w, top, stand_in, indent, grown=0):
    """What a panel shows under its controls: a filter's screen, the bank's bars, the step rows;
    grown pixels taller than alone, where the panel takes room its column has to spare."""
    if stand_in:
        return []
    if module in FILTER_SCREENS:
        return filter_screen_lines(module, FILTER_SCREENS[module], w, top, indent, FILTER_SCREEN_H + grown)
    if module in LFO_SCREENS:
        return lfo_screen_lines(module, LFO_SCREENS[module], w, top, indent, LFO_SCREEN_H + grown)
    if module == PHASER:
        return phaser_screen_lines(w, top, indent, FILTER_SCREEN_H + grown)
    if module == FILTER_BANK:
        return filter_bank_lines(w, top, indent, HISTOGRAM_H + grown // 2)
    if module == SEQUENCER:
        return sequencer_row_lines(w, top, indent, STEP_ROW_H + grown // SEQUENCER_ROWS)
    return []


def params_lines(pairs, indent):
    return [indent + "<multiple_params%s/>" % attributes(([("title", title)] if title else []) + [("param", param)])
            for title, param in pairs]


def filter_screen_lines(module, suffix, w, top, indent, height=FILTER_SCREEN_H):
    ident = module.replace(" ", "_")
    roles = [("Cutoff", "FREQ_"), ("Cutoff_Cont", "FREQ_"), ("Resonance", "RES_"), ("Resonance_Cont", "RES_"),
             ("Model", "SELECT_"), ("Type", "TYPE_"), ("Gain", "GAIN_")]
    lines = [indent + "<filterscreen_tarsel%s>" % attributes([
        ("title", "FilterScreen_" + ident), ("x", PANEL_PAD), ("y", top), ("w", w - 2 * PANEL_PAD),
        ("h", height), ("fg-color", ACCENT), ("bg-color", "FF4A525C"), ("dB-scale-min", -36),
        ("dB-scale-max", 30), ("line-thickness", 3), ("pretty-alpha-amount", 0.35),
        # The panels paint their backgrounds with the toolkit, which covers the OpenGL pass: the
        # screen is drawn by the toolkit too, so it shows whichever renderer runs.
        ("opengl", 0)])]
    lines += params_lines([(role, prefix + suffix) for role, prefix in roles], indent + "\t")
    return lines + [indent + "</filterscreen_tarsel>"]


def phaser_screen_lines(w, top, indent, height=FILTER_SCREEN_H):
    """The phaser's response over its sweep; the stage count comes from the type (see
    phaser_stage_actions), and a drag across moves the sweep."""
    lines = [indent + "<filterscreen_phaser%s>" % attributes([
        ("title", "PhaserScreen"), ("x", PANEL_PAD), ("y", top), ("w", w - 2 * PANEL_PAD), ("h", height),
        ("fg-color", ACCENT), ("bg-color", "FF4A525C"), ("dB-scale-min", -36), ("dB-scale-max", 12),
        ("line-thickness", 3), ("pretty-alpha-amount", 0.35),
        # Drawn by the toolkit, as the filter screens: the panel's painting covers the OpenGL pass.
        ("opengl", 0)])]
    lines += params_lines([("Cutoff", "PHASER_SWEEP"), ("Cutoff_Cont", "PHASER_SWEEP")], indent + "\t")
    return lines + [indent + "</filterscreen_phaser>"]


def phaser_stage_actions(indent):
    """The phaser type's index as the screen's stage count."""
    return [indent + "<discrete_param_converter%s>" % attributes([("title", "PhaserStages"), ("type", "int"),
                                                                  ("param", "PHASER_TYPE"), ("dest", "PhaserScreen"),
                                                                  ("slot", "SetOrder")])] + \
        [indent + "\t<child%s/>" % attributes([("int", n)]) for n in PHASER_STAGES] + \
        [indent + "</discrete_param_converter>"]


def lfo_screen_lines(module, suffix, w, top, indent, height=LFO_SCREEN_H):
    ident = module.replace(" ", "_")
    lines = [indent + "<lfoscreen_tarsel%s>" % attributes([
        ("title", "LfoScreen_" + ident), ("x", PANEL_PAD), ("y", top), ("w", w - 2 * PANEL_PAD), ("h", height),
        ("waveforms", "Triangle"), ("fg-color", ACCENT), ("bg-color", SCREEN_COLOUR), ("border-color", "FF5A6470"),
        ("draw-glow", 0),
        # Drawn by the toolkit, as the filter screens: the panel's painting covers the OpenGL pass.
        ("opengl", 0)])]
    lines += params_lines([("Symmetry", "WIDTH_" + suffix)], indent + "\t")
    return lines + [indent + "</lfoscreen_tarsel>"]


def filter_bank_lines(w, top, indent, bar_h=HISTOGRAM_H):
    lines = []
    for i, (title, prefix, signed) in enumerate((("GAINS", "RES_GAIN_BANDE", 1), ("Q", "RES_QUAL_BANDE", 0))):
        y = top + i * (STEP_ROW_LABEL_H + bar_h + 4)
        lines += label_lines("FilterBankTitle_" + title, title, PANEL_PAD, y, 100, STEP_ROW_LABEL_H, indent,
                             LABEL_COLOUR, LABEL_FONT, "l")
        lines.append(indent + "<histogram%s>" % attributes([
            ("title", "FilterBank_" + ("Gains" if signed else "Q")), ("x", PANEL_PAD), ("y", y + STEP_ROW_LABEL_H),
            ("w", w - 2 * PANEL_PAD), ("h", bar_h), ("bars-count", FILTER_BANK_BANDS), ("signed", signed),
            ("fg-color", ACCENT), ("bg-color", SCREEN_COLOUR)]))
        lines += params_lines([(None, "%s%d" % (prefix, b)) for b in range(1, FILTER_BANK_BANDS + 1)], indent + "\t")
        lines.append(indent + "</histogram>")
    return lines


# A sequencer step: a bar that the row's stroke edits, drawn from the bottom as the row's axis marks
# 0 st; its step light is a strip up the bar while the step plays, nothing while it does not (a dark
# light is a span of nothing, drawn only without a gap; a centred bar would draw it downwards). A
# press leaves the value to the row's stroke: a bar jumping to the pointer would write outside it.
# A pick-up controller assigned to a step shows its ghost up or down the bar, as on the knobs.
STEP_BAR_LOOK = [("type", "faderfeedbackghost"), ("ghost-color", KNOB_GHOST_COLOUR), ("jump-to-mouse", 0),
                 ("fg-color", ACCENT), ("bg-color", BUTTON_COLOUR),
                 ("fader-size", 4), ("fader-color", LABEL_COLOUR), ("feedback-color", TITLE_COLOUR), ("feedback-display-span", 1),
                 ("span-gap", 2), ("span-thickness", 0.3)]


def sequencer_row_lines(w, top, indent, row_h=STEP_ROW_H):
    inner = indent + "\t"
    width = w - 2 * PANEL_PAD
    pitch = width // SEQUENCER_STEPS
    lines = []
    for row in range(1, SEQUENCER_ROWS + 1):
        y = top + (row - 1) * (STEP_ROW_LABEL_H + row_h + 4)
        lines += label_lines("StepRowTitle_%d" % row, "ROW %d" % row, PANEL_PAD, y, 100, STEP_ROW_LABEL_H, indent,
                             LABEL_COLOUR, LABEL_FONT, "l")
        lines.append(indent + "<step-sequencer%s>" % attributes([
            ("title", "StepRow_%d" % row), ("x", PANEL_PAD), ("y", y + STEP_ROW_LABEL_H), ("w", width),
            ("h", row_h), ("max-step", SEQUENCER_STEPS), ("min-step", SEQUENCER_STEPS), ("link", 0),
            ("accent", 0), ("position-lights", 1), ("reset-value", 0.5), ("current-color", TITLE_COLOUR),
            ("axis-color", LABEL_COLOUR), ("grid-color", "FF3A4048"), ("bg-color", SCREEN_COLOUR)]))
        # Length, position and the two grids have no parameter; the lights give the position.
        lines += params_lines([(None, "-1")] * 4, inner)
        lines += params_lines([(None, "LED_SEQ_STEP%d" % s) for s in range(1, SEQUENCER_STEPS + 1)], inner)
        for step in range(1, SEQUENCER_STEPS + 1):
            name = sequencer_row_param(row, step)
            lines += [inner + "<softbar%s>" % attributes([
                          ("title", "Ctl_" + name), ("param", name), ("x", (step - 1) * pitch), ("y", 0),
                          ("w", pitch - 4), ("h", row_h), ("predefined-style", "StepBar"),
                          ("param-tooltip-name", SEQUENCER_DISPLAYS[name])]),
                      inner + "\t<multiple_params%s/>" % attributes([("param", "LED_SEQ_STEP%d" % step),
                                                                    ("title", "feedback")]),
                      inner + "</softbar>"]
        lines.append(indent + "</step-sequencer>")
    y = top + SEQUENCER_ROWS * (STEP_ROW_LABEL_H + row_h + 4) + 2
    for i, (tool, _) in enumerate(STEP_TOOLS):
        lines.append(indent + "<button%s/>" % attributes([
            ("title", "StepTool_" + tool), ("x", PANEL_PAD + i * 70), ("y", y), ("w", 64), ("h", STEP_TOOL_H),
            ("text", tool), ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR)]))
    return lines


def sequencer_tool_connections(indent):
    """Each tool button selects its tool on every row."""
    return [indent + "<connect%s/>" % attributes([("src", "StepTool_" + tool), ("signal", "MouseUpVoid"),
                                                  ("slot", "SelectCurrentTool(%d)" % number),
                                                  ("dest", "StepRow_%d" % row)])
            for tool, number in STEP_TOOLS for row in range(1, SEQUENCER_ROWS + 1)]


# The guided tours: the "Tours" button of the status bar opens the list of tours ("Explore The
# Instrument"); a running tour dims the editor but for its zones and shows its step in a panel on
# the right. The tours themselves are the XML files of resources/gui_xml/tutorials.
TOURS_BUTTON_W = 88
TOURS_PANEL_W = 360
TOUR_STEP_W = 420
TOUR_STEP_H = 380
TOUR_TEXT_STYLES = [("title", 20, TITLE_COLOUR, 10), ("header", 16, TITLE_COLOUR, 8), ("body", 14, VALUE_COLOUR, 8),
                    ("header2", 15, TITLE_COLOUR, 6), ("body2", 13, VALUE_COLOUR, 6), ("header3", 14, TITLE_COLOUR, 6),
                    ("body3", 12, VALUE_COLOUR, 6), ("tips", 12, ACCENT, 6), ("image", 12, VALUE_COLOUR, 8),
                    ("maintitle", 18, ACCENT, 12), ("above-header", 11, LABEL_COLOUR, 4)]


def tour_style_lines(indent, with_x):
    return [indent + "<%s%s/>" % (name, attributes([("font", "Inter"), ("fontsize", size), ("text-color", colour),
                                                   ("text-y", space)] + ([("text-x", 12)] if with_x else [])))
            for name, size, colour, space in TOUR_TEXT_STYLES]


def tour_lines(indent):
    """The tours' list panel, step panel and overlay, and the first-start offer's popup."""
    inner = indent + "\t"
    deeper = inner + "\t"
    button = [("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR), ("text-fontsize", 12)]
    step_x = WIDTH - MARGIN - TOUR_STEP_W
    step_y = HEIGHT - STATUS_H - MARGIN - TOUR_STEP_H
    lines = [indent + "<tuto_focus_component%s/>" % attributes([("title", "Tutorial_Focus"), ("x", 0), ("y", 0),
                                                                ("w", WIDTH), ("h", HEIGHT), ("hide", 1)]),
             indent + "<smartcomponent%s>" % attributes([("title", "Tours Panel"), ("x", WIDTH - MARGIN - TOURS_PANEL_W),
                                                         ("y", PAGE_Y), ("w", TOURS_PANEL_W), ("h", 420),
                                                         ("bg-color", PANEL_COLOUR), ("hide", 1)]),
             inner + "<tuto-list%s>" % attributes([("title", "Tuto_List"), ("x", 0), ("y", 12), ("w", TOURS_PANEL_W),
                                                   ("h", 400)])]
    lines += tour_style_lines(deeper, True)
    lines += [inner + "</tuto-list>", indent + "</smartcomponent>",
              indent + "<smartcomponent%s>" % attributes([("title", "Tutorial_Main"), ("x", step_x), ("y", step_y),
                                                          ("w", TOUR_STEP_W), ("h", TOUR_STEP_H),
                                                          ("bg-color", PANEL_COLOUR), ("hide", 1)])]
    lines += label_lines("Tutorial_Title", "", 12, 8, TOUR_STEP_W - 24, 26, inner, ACCENT, 16, "l")
    lines += [inner + "<zoomablecomponent%s>" % attributes([("title", "Tuto Text Viewport"),
                                                            ("attached_comp", "Tutorial_TextDisplay"), ("x", 12),
                                                            ("y", 40), ("w", TOUR_STEP_W - 24), ("h", TOUR_STEP_H - 90),
                                                            ("zooming", 0), ("stretch-width", 1),
                                                            ("show-scrollbar", "vertical"), ("scrollbar-width", 6)]),
              deeper + "<tuto_text_display%s>" % attributes([("title", "Tutorial_TextDisplay"), ("x", 0), ("y", 0),
                                                             ("w", TOUR_STEP_W - 36), ("h", 10)])]
    lines += tour_style_lines(deeper + "\t", False)
    lines += [deeper + "</tuto_text_display>", inner + "</zoomablecomponent>",
              inner + "<smartcomponent%s>" % attributes([("title", "tuto_TextBox"), ("x", 12), ("y", TOUR_STEP_H - 42),
                                                         ("w", TOUR_STEP_W - 24), ("h", 30)])]
    lines += label_lines("tuto_TextBox_Steps", "", 0, 0, 60, 30, deeper, LABEL_COLOUR, 13, "l")
    for title, x, text in [("tuto_TextBox_Close", TOUR_STEP_W - 24 - 270, "Close"),
                           ("tuto_TextBox_Prev", TOUR_STEP_W - 24 - 180, "Prev"),
                           ("tuto_TextBox_Next", TOUR_STEP_W - 24 - 86, "Next")]:
        lines.append(deeper + "<button%s/>" % attributes([("title", title), ("x", x), ("y", 0), ("w", 84), ("h", 30),
                                                          ("text", text), ("monostable", 1)] + button))
    lines += [inner + "</smartcomponent>", indent + "</smartcomponent>"]
    lines += message_popup_lines(indent, "First Start MessagePopup")
    return lines


def tour_zone_picker_lines(indent):
    """The tour editor's zone picker over the whole editor, hidden until the editor (opened from
    the settings menu in the in-house tour-editing mode) asks its author to draw a step's zones."""
    return [indent + "<tuto_zones_selection%s/>" % attributes([("title", "Tutorial_ZoneSelection"), ("x", 0),
                                                                ("y", 0), ("w", WIDTH), ("h", HEIGHT), ("hide", 1)])]


def tour_button_lines(indent):
    return [indent + "<button%s/>" % attributes([("title", "Tours_Button"), ("x", WIDTH - MARGIN - TOURS_BUTTON_W - CORNER),
                                                 ("y", 2), ("w", TOURS_BUTTON_W), ("h", STATUS_H - 4), ("text", "Tours"),
                                                 ("bg-color", BUTTON_COLOUR), ("text-color", VALUE_COLOUR),
                                                 ("text-fontsize", 12), ("monostable", 1)])]


def tour_actions(indent):
    """The tour action and its wiring: the Tours button opens and closes the list, the welcome's
    "Yes" (the preset toolbar's tour signal) opens it; a tour that starts closes it. No welcome is
    offered on a first start: a host or test run on a fresh account must not meet a popup."""
    return [indent + "<tuto_action%s/>" % attributes([("title", "Tutorial"), ("launch-first-time", 0)]),
            indent + "<connect%s/>" % attributes([("src", "Tours_Button"), ("signal", "MouseUpVoid"),
                                                  ("slot", "OpenOrCloseVoid"), ("dest", "Tours Panel")]),
            indent + "<connect%s/>" % attributes([("src", "ToolbarPreset"), ("signal", "TutoClicked"),
                                                  ("slot", "OpenComponentVoid"), ("dest", "Tours Panel")]),
            indent + "<connect%s/>" % attributes([("src", "Tutorial"), ("signal", "TutoLaunched"),
                                                  ("slot", "CloseOrOpen"), ("dest", "Tours Panel")])]


def main(argv):
    stand_in = "--stand-in" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) > 2 or any(a.startswith("--") and a != "--stand-in" for a in argv):
        sys.exit(__doc__)
    source = paths[0] if paths else os.path.join(ROOT, "resources", "Tarsel3.xml")
    output = paths[1] if len(paths) > 1 else os.path.join(ROOT, "resources", "Tarsel3_gui.xml")
    if os.path.exists(output) and os.path.samefile(source, output):
        sys.exit("%s is the description read: the editor's description goes to a file of its own" % output)

    sizes, modules = read_parameters(source)
    value_controls(modules)
    modules = without_sequencer_rows(modules)
    add_key_zones(modules)
    sources, inputs = add_patch_jacks(source, modules)
    read_rack_defaults(source)
    placed_modules = {name for _, sections in PAGES for section in sections
                      for name in (RACKS[section[0]].modules if isinstance(section[0], str) else
                                   sum(section[1], []) if isinstance(section[1][0], list) else section[1])}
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
    for title, pairs in styles():
        children = STYLE_CHILDREN.get(title, [])
        head = '\t\t<predefined-style%s' % attributes([("title", title)] + pairs)
        lines += [head + "/>"] if not children else [head + ">"] + ["\t\t\t" + c for c in children] + \
            ["\t\t</predefined-style>"]
    lines += ["\t</predefined-styles>",
              "\t<sharedcomponents>",
              "\t\t<messagemanager>",
              '\t\t\t<multiple_params param="TOOLTIP_UPDATE"/>',
              '\t\t\t<multiple_params param="TOOLTIP_TEXT"/>',
              "\t\t</messagemanager>",
              "\t</sharedcomponents>",
              "\t<components%s>" % attributes([("x", 0), ("y", 0), ("w", WIDTH), ("h", HEIGHT)]),
              "\t\t<smartcomponent%s/>" % attributes([("title", "Background"), ("x", 0), ("y", 0), ("w", "PW"),
                                                      ("h", "PH"), ("bg-color", BACKGROUND), ("is-opaque", 1)])]
    lines += toolbar_lines(modules, stand_in, "\t\t")
    lines += rack_lines(sources, inputs, "\t\t")
    for page, sections in PAGES:
        placed, racks, page_height = fill_page(sections, modules)
        if PAGE_Y + page_height > KEYBOARD_Y - MARGIN:
            sys.exit("the page %s is %d px too tall" % (page, PAGE_Y + page_height - KEYBOARD_Y + MARGIN))
        ident = page.replace(" ", "_").replace("&", "and")
        # The pages after the first are made when first shown: the cable manager binds their jacks then.
        build = [("build", "when-shown")] if page != PAGES[0][0] else []
        lines.append("\t\t\t<smartcomponent%s>" % attributes([("title", "Page_" + ident)] + build
                                                             + [("x", 0), ("y", 0), ("w", WIDTH), ("h", KEYBOARD_Y - PAGE_Y)]))
        for rack, x, y, w, h, children in racks:
            lines += rack_element_lines(rack, x, y, w, h, children, stand_in, "\t\t\t\t")
        for module, x, y, w, h, cells, grown in placed:
            lines += panel_lines(module, x, y, w, h, cells, stand_in, "\t\t\t\t", grown=grown)
        lines.append("\t\t\t</smartcomponent>")
    lines.append("\t\t</cablemanager>")
    lines += envelopes_page_lines(source, "\t\t")
    lines += browser_page_lines("\t\t")
    lines += midi_page_lines("\t\t")
    lines += macro_drawer_lines("\t\t")
    lines += keyboard_lines(source, "\t\t")
    lines += status_lines("\t\t")
    lines.append("\t\t<aboutpanel%s/>" % attributes([("title", "AboutPanel"), ("x", WIDTH // 2 - 200),
                                                     ("y", HEIGHT // 2 - 120), ("w", 400), ("h", 240),
                                                     ("hide", 1)]))
    lines += save_popup_lines("\t\t")
    lines += midi_save_popup_lines("\t\t")
    lines += text_input_popup_lines("\t\t")
    # The shared popup first: its readers take the first message popup of the file.
    lines += message_popup_lines("\t\t")
    lines += tour_lines("\t\t")
    lines += tour_zone_picker_lines("\t\t")
    lines.append("\t\t<scalecornercomponent%s/>" % attributes([("title", "ScaleCorner"), ("x", WIDTH - CORNER),
                                                                ("y", HEIGHT - CORNER), ("w", CORNER), ("h", CORNER),
                                                                ("min-scale", MIN_SCALE)]))
    lines += ["\t</components>", "\t<actions>",
              "\t\t<tabbed_group%s>" % attributes([("title", "Pages")])]
    for page in page_names():
        ident = page.replace(" ", "_").replace("&", "and")
        lines.append("\t\t\t<controller%s/>" % attributes([("control", "Tab_" + ident), ("component", "Page_" + ident)]))
    lines += ["\t\t\t<default idx=\"0\"/>", "\t\t</tabbed_group>"]
    lines += browser_page_connections("\t\t")
    lines += patch_page_connections("\t\t")
    lines += phaser_stage_actions("\t\t")
    lines += filter_panel_connections("\t\t")
    lines += sequencer_tool_connections("\t\t")
    lines += ab_action_lines("\t\t")
    lines += macro_drawer_connections("\t\t")
    lines += tour_actions("\t\t")
    lines += new_playlist_connections("\t\t")
    lines += playlist_editor_connections("\t\t")
    lines += live_panel_connections("\t\t")
    lines += ["\t</actions>", "</rootnode>"]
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
