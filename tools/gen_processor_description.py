#!/usr/bin/env python3
"""Builds the instrument's processor description resources/Tarsel3.xml from the engine's own sources.

Usage: gen_processor_description.py [OUTPUT_FILE]

Reads, from processor/ beside this script's folder:
  ParameterIds.h              the 874 engine parameter names in index order
  GeneratedInitPatch.cpp      the stored value of every state field of a fresh engine
  GeneratedParameterTables.cpp  the state field of each parameter and of each driver's oscillator
  ParameterConversions.cpp, ValueCurves.cpp
                              the unit curves, turned into knob mappings
and writes OUTPUT_FILE (default: resources/Tarsel3.xml). The file is committed; rerun the script
whenever the engine's parameters or curves change, and commit both.

HOST ORDER (frozen). The position of a parameter in the "vst" node is its host parameter id, the
order of host automation lanes and of preset layouts, so it must never change for a shipped
parameter: new parameters are appended to the end of their automatable or non-automatable run,
never inserted. The order is the panel's, module by module:
  oscillators 1-9, oscillator drivers 1-3, filters 1-3, amplifiers 1-2 (with their envelopes),
  auxiliary envelopes 1-6, mixer channels 1-16, noise, LFOs 1-2, sequencer clock, sequencer
  steps 1-8, trigger delay, envelope followers 1-4, sample-and-holds 1-2, keyboard followers 1-4,
  voice, pads, ring modulator, frequency shifter, formant filter, filter bank, chorus and phaser,
  delay, master, and the four macros (which the engine never sees);
then the non-automatable parameters: the host MIDI controllers (pitch bend, modulation wheel,
aftertouch, sustain, all notes off, all sounds off) and the engine's readouts. Within a module the
controls come first, then its cable inputs. The "internal" node holds what the host never sees:
the tooltip data parameter and its request, the preset-loading flag, the rack slices, the
filter panel choices, the macros' own parameters (the edited macro and the assign mode of the
macro panel, each macro's name and, per mapping slot, its destination, amount, range, offset, value
and curve), the hardware LEDs, and what the editor reads: its size (items named as the GUI
description's resolutions), anti-aliasing, frame limiter, the part slots' own thread, the note
activity pulse and the 128 on-screen keyboard notes "KeyboardNote1".."KeyboardNote128", which the
framework turns into engine notes; the stream parameters of the editor's scope and spectrum
("OutputStreamLeft", "OutputStreamRight", bound to the output channels) and the scope's frequency
list; last come the A/B comparison's "ABView" (the state heard) and
"LastInternalParam". The host run ends with "LastVSTParam": the A/B comparison holds the kept
parameters of each run up to its end marker, and the markers keep no value themselves. The macros' default destinations are in resources/mapping.pref.xml, written by hand.

VALUE RULES. A cable input offers "None" and the 159 engine sources: item i is source i - 1
(the engine reads source round(159 v - 1) from v = i / 159). A switch the engine turns on below
0.5 lists "Off" and "On" with processor values 1 and 0, so that "On" sends 0. Every other discrete
parameter lists its positions in engine order, item i sending i / (n - 1), which lands inside the
engine's i-th band. Continuous parameters carry the knob mapping of the curve the engine applies:
the exponential time law, or a mapping table sampled at the breakpoints of a straight-segment
curve (exact there and in between); parameters without a curve stay linear over 0..1. Defaults are
the engine's init patch.

LIBRARY. The processor's libpath is "..": the plug-in finds this file in the resources folder
beside the bundle and resolves a relative library path against that folder first, so the engine
library is looked up as <resources>/../libtarselProcessor.so, the file beside the bundle.
"""

import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
PROCESSOR = os.path.join(ROOT, "processor")

PARAMETER_COUNT = 874
CABLE_ITEMS = 160
PROCESSOR_INSTANCE = "Tarsel3"
# The version the resources belong to: the plug-in compares it with its own at every editor build.
INSTRUMENT_VERSION = "3.13.4.6366"
# The editor's sizes. The last is the size the GUI description is drawn at (scale 1, and the
# fallback); the GUI description's resolutions carry the same names (tools/gen_gui_description.py).
# A state stores the item as a normalised value: states saved when only 75 % and 100 % existed hold
# 0 and 1, so the larger sizes go between them and 100 % stays last, which keeps both meanings.
GUI_SIZES = ["75%", "125%", "150%", "100%"]
# Frames per second of the editor, by item index; the editor draws at 50 unless told otherwise.
MAX_FRAME_RATE = 60
DEFAULT_FRAME_RATE = 50
FRAME_RATES = ["Lowest"] + ["%d fps" % n for n in range(1, MAX_FRAME_RATE + 1)]
KEYBOARD_NOTES = 128
LIBRARY_NAME = "tarselProcessor"
LIBRARY_PATH = ".."


def fail(message):
    sys.exit("gen_processor_description: " + message)


def read(name):
    with open(os.path.join(PROCESSOR, name), encoding="utf-8") as source:
        return source.read()


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def number_text(value):
    """The shortest decimal text that reads back as the same single-precision number."""
    value = f32(value)
    if value == 0.0:
        return "0"
    for digits in range(1, 10):
        if f32(float("%.*g" % (digits, value))) == value:
            break
    # Plain decimals, never an exponent: the description's readers and its people both read them.
    decimals = max(0, digits - 1 - int(math.floor(math.log10(abs(value)))))
    text = "%.*f" % (decimals, value)
    return text.rstrip("0").rstrip(".") if "." in text else text


# ---- What the engine's sources say

def read_names():
    names = re.findall(r"inline constexpr std::int32_t (\w+) = (\d+);", read("ParameterIds.h"))
    if [int(i) for _, i in names] != list(range(PARAMETER_COUNT)):
        fail("ParameterIds.h does not list %d parameters in index order" % PARAMETER_COUNT)
    return [name for name, _ in names]


def read_int_array(text, name):
    match = re.search(r"%s = \{(.*?)\};" % name, text, re.S)
    if not match:
        fail("array not found: " + name)
    return [int(v) for v in re.findall(r"-?\d+", match.group(1))]


def read_init_values(names):
    """The stored value of each parameter in a fresh engine; a driver reads its first oscillator's."""
    tables = read("GeneratedParameterTables.cpp")
    field_of = read_int_array(tables, "kStateFieldOfParameter")
    stored = {}
    for field, value in re.findall(r"\{(\d+), (-?[0-9.]+)f\}", read("GeneratedInitPatch.cpp")):
        stored[int(field)] = float(value)
    return {name: stored.get(field_of[i], 0.0) if field_of[i] >= 0 else 0.0 for i, name in enumerate(names)}


def function_body(text, name):
    match = re.search(r"\n(?:float|std::int64_t) %s\(float x\)\n\{(.*?)\n\}\n" % name, text, re.S)
    if not match:
        fail("curve not found: " + name)
    return match.group(1)


def parse_segments(text, name):
    """A straight-segment curve as [(upper bound or None, slope, intercept, scale)], on its own variable.

    The curve's function evaluates a `SegmentedCurve` table of {bound, slope, offset[, scale]}
    segments, the last one bounded by kRest."""
    body = function_body(text, name)
    table = re.search(r"\b(k\w+)\(", body)
    if not table:
        fail("curve table not found in " + name)
    match = re.search(r"constexpr SegmentedCurve(?:<[^>]*>)? %s\(\s*\{(.*?)\}\);" % table.group(1), text, re.S)
    if not match:
        fail("table not found: " + table.group(1))
    segments = []
    for fields in re.findall(r"\{([^{}]*)\}", match.group(1)):
        values = [v.strip() for v in fields.split(",")]
        if len(values) not in (3, 4):
            fail("cannot read the curve segment {" + fields + "} of " + table.group(1))
        bound = None if values[0] == "kRest" else float(number(values[0]))
        slope, intercept = (f32(float(number(v))) for v in values[1:3])
        scale = f32(float(number(values[3]))) if len(values) == 4 else 1.0
        segments.append((bound, slope, intercept, scale))
    if not segments or segments[-1][0] is not None:
        fail("the last segment of " + table.group(1) + " does not take the rest")
    return segments


def number(text):
    if text == "kNoOffset":
        return "0"
    match = re.fullmatch(r"(-?[0-9.]+(?:e-?\d+)?)f?", text)
    if not match:
        fail("cannot read the number " + text)
    return match.group(1)


def evaluate(segments, x):
    for bound, slope, intercept, scale in segments:
        if bound is None or x < bound:
            if slope == 0.0:
                return f32(intercept * scale)
            return f32(f32(f32(slope * x) + intercept) * scale)
    raise AssertionError


class Curves:
    def __init__(self):
        conversions = read("ParameterConversions.cpp")
        values = read("ValueCurves.cpp")
        plain = {}
        for name in ("ReleaseTimeCurve", "LevelDbCurve", "GainDbCurve", "CutoffCurve", "ResonanceCurve",
                     "PulseWidthCurve", "LfoRateCurve", "LfoDelayCurve", "StepTimeCurve", "FollowerTimeCurve",
                     "RingFrequencyCurve"):
            plain[name] = parse_segments(conversions, name)
        for name in ("ModulationRateCurve", "ChorusDelayCurve"):
            plain[name] = parse_segments(values, name)
        bipolar = parse_segments(values, "BipolarAmountCurve")
        fine = parse_segments(values, "FineTuneRatioCurve")
        self.breaks = {name: [b for b, *_ in s if b is not None] for name, s in plain.items()}
        self.functions = {name: (lambda s: lambda x: evaluate(s, x))(s) for name, s in plain.items()}
        # Both curves are mirrored around the centre; their segments are on the distance from it.
        self.breaks["BipolarAmountCurve"] = [0.5 + s * b for b, *_ in bipolar if b is not None for s in (-1, 1)]
        self.functions["BipolarAmountCurve"] = lambda x: bipolar_amount(bipolar, x)
        self.breaks["FineTuneRatioCurve"] = [0.5 + s * b for b, *_ in fine if b is not None for s in (-1, 1)]
        self.functions["FineTuneRatioCurve"] = lambda x: fine_tune(fine, x)
        exponent = re.search(r"std::exp2\(([0-9.]+)f \* x\) - 1\.0f", function_body(conversions, "EnvelopeTimeCurve"))
        if not exponent:
            fail("EnvelopeTimeCurve is no longer 2^(k x) - 1")
        self.envelope_octaves = f32(float(exponent.group(1)))


def bipolar_amount(segments, x):
    d = f32(abs(f32(x - 0.5)))
    magnitude = evaluate(segments, d)
    result = magnitude if x > 0.5 else -magnitude
    return 0.0 if -0.00009 < result < 0.00009 else result


def fine_tune(segments, x):
    d = f32(abs(f32(x - 0.5)))
    g = evaluate(segments, d)
    return f32(1.0 + g) if x > 0.5 else f32(1.0 - g)


# ---- Knob mappings

class Table:
    """A mapping table sampled on an even grid that holds every breakpoint of the curve."""

    def __init__(self, name, curve, scale=1.0, shown=None):
        self.name = name
        self.curve = curve
        self.scale = scale
        self.shown = shown  # what the table holds of the curve's value; None: the value itself


TABLES = [
    Table("LevelDb", "LevelDbCurve"),
    Table("GainDb", "GainDbCurve"),
    Table("CutoffHz", "CutoffCurve"),
    Table("Resonance", "ResonanceCurve"),
    Table("PulseWidth", "PulseWidthCurve"),
    Table("BipolarAmount", "BipolarAmountCurve"),
    # A fine tune is shown in semitones, as the coarse tunings are: the ratio's equal-tempered interval.
    Table("FineTuneSemitones", "FineTuneRatioCurve", shown=lambda ratio: 12.0 * math.log2(ratio)),
    Table("ReleaseMs", "ReleaseTimeCurve"),
    Table("LfoRateHz", "LfoRateCurve"),
    Table("SampleAndHoldRateHz", "LfoRateCurve", 10.0),
    Table("DelayTimeMs", "LfoDelayCurve"),
    Table("StepTimeMs", "StepTimeCurve"),
    Table("SequencerSustainMs", "StepTimeCurve", 0.25),
    Table("FollowerTimeMs", "FollowerTimeCurve"),
    Table("RingFrequencyHz", "RingFrequencyCurve"),
    Table("ChorusDelayMs", "ChorusDelayCurve"),
    Table("ModulationRateHz", "ModulationRateCurve"),
    Table("StereoModulationRateHz", "ModulationRateCurve", 0.1),
]


def table_values(table, curves):
    breaks = curves.breaks[table.curve]
    steps = next((n for n in (20, 100, 1000) if all(abs(b * n - round(b * n)) < 1e-6 for b in breaks)), None)
    if steps is None:
        fail("no even grid holds the breakpoints of " + table.curve)
    shown = table.shown or (lambda value: value)
    values = [f32(shown(table.scale * curves.functions[table.curve](f32(k / steps)))) for k in range(steps + 1)]
    if any(b <= a for a, b in zip(values, values[1:])):
        fail(table.curve + " does not rise strictly; a mapping table cannot hold it")
    return values


# ---- Parameter kinds

class Continuous:
    def __init__(self, table=None, unit=None, linear=None, exponential=False, precision=None, units_down=False):
        self.table = table
        self.unit = unit
        self.linear = linear          # (min, max) of a straight mapping in engine units
        self.exponential = exponential
        self.precision = precision    # decimals of the value's text; None: as many as its size wants
        self.units_down = units_down  # the engine plays the whole unit below the value: its text too


class Discrete:
    """Items in engine order. position(v) is the item a stored engine value selects; values are the
    processor values when the list does not simply count."""

    def __init__(self, texts, position, values=None, list_name=None):
        self.texts = texts
        self.position = position
        self.values = values
        self.list_name = list_name


class Data:
    def __init__(self, size):
        self.size = size


class FrameworkValue:
    """A parameter whose kind and default the framework's reader sets from its role (a macro slot's
    destination holds the 32-bit integer -1 until it is mapped)."""


def bands(n):
    return lambda v: max(0, min(n - 1, int(math.floor(n * v + 1e-9))))


def from_half(v):
    return 1 if v >= 0.5 else 0


def rounded(scale, offset, n):
    return lambda v: max(0, min(n - 1, int(scale * v + offset)))


LINEAR = Continuous()
EXP_MS = Continuous(unit="ms", exponential=True)
LEVEL = Continuous("LevelDb", "dB")
GAIN = Continuous("GainDb", "dB")
CUTOFF = Continuous("CutoffHz", "Hz")
RESONANCE = Continuous("Resonance")
WIDTH = Continuous("PulseWidth")
AMOUNT = Continuous("BipolarAmount")
FINE_TUNE = Continuous("FineTuneSemitones", "st")
RELEASE = Continuous("ReleaseMs", "ms")
LFO_RATE = Continuous("LfoRateHz", "Hz")
DELAY_TIME = Continuous("DelayTimeMs", "ms")
# The engine tunes by whole semitones: the value's text, which the host and the value line show,
# is the whole number the coarse-tune field shows.
SEMITONES = Continuous(unit="st", linear=(-12.0, 12.0), precision=0)
# An oscillator's transposition: the engine counts the semitones down from the value.
COARSE_SEMITONES = Continuous(unit="st", linear=(-12.0, 12.0), precision=0, units_down=True)

OFF_ON = Discrete(["Off", "On"], from_half, list_name="OffOn")
# The engine switches these on below 0.5: "On" sends 0.
ON_BELOW_HALF = Discrete(["Off", "On"], lambda v: 0 if v >= 0.5 else 1, values=[1, 0], list_name="OnBelowHalf")


def note_name(n):
    return ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"][n % 12] + str(n // 12 - 1)


NOTES = Discrete([note_name(n) for n in range(128)], rounded(127, 0.5, 128), list_name="Notes")
CABLE = Discrete(None, lambda s: int(s) + 1, list_name="PatchSources")  # position of a stored source

KEYBOARD_LINK = Discrete(["LFO", "No", "K1", "K2", "K3", "K4"], bands(6))
SEQUENCER_LINK = Discrete(["No", "S1", "S2", "S3", "S4"], bands(5))
FILTER_KEYBOARD = Discrete(["No", "K1", "K2", "K3", "K4"], bands(5))
COARSE_MODE = Discrete(["octave-fifth", "semi-tones"], from_half)


def patch_sources():
    """Readable names of the 159 engine sources, in source-number order."""
    s = []
    for o in range(1, 10):
        s += ["Osc %d %s" % (o, w) for w in ("Ramp", "Pulse", "Sine", "Triangle", "Sync")]
    s += ["Filter %d" % f for f in range(1, 5)]
    s += ["Amp Env 1", "Amp Env 2"] + ["Aux Env %d" % e for e in range(1, 7)]
    s += ["Mixer %d" % c for c in range(1, 17)]
    s += ["Key Follow %d" % k for k in range(1, 5)]
    s += ["Keyboard Gate", "Release Trigger"] + ["Key Range Trigger %d" % k for k in range(1, 5)]
    s += ["Mod Wheel", "Velocity", "Aftertouch", "Trigger Delay 1", "Trigger Delay 2"]
    s += ["Noise White 1", "Noise White 2", "Noise Pink 1", "Noise Pink 2", "Noise Low-Pass", "Noise High-Pass"]
    for l in (1, 2):
        s += ["LFO %d %s" % (l, w) for w in ("Sine", "Ramp", "Square", "Triangle", "Random")]
    s += ["Seq Row 1", "Seq Row 2", "Seq Row 3", "Seq Output 4", "Seq Gate"] + ["Seq Step %d Gate" % k for k in range(1, 9)]
    s += ["Pad 1 X", "Pad 1 Y", "Pad 2 X", "Pad 2 Y", "Transport Playing", "Transport Stopped", "LFO 1 Gate", "LFO 2 Gate"]
    s += ["Osc %d Pulse Gate" % o for o in range(1, 10)]
    s += ["Amp 1 Signal Gate", "Amp 2 Signal Gate", "Audio In Left", "Audio In Right"]
    for f in range(1, 5):
        s += ["Follower %d %s" % (f, w) for w in ("Envelope", "Gate Above", "Gate Below")]
    s += ["S&H 1", "S&H 2", "Ring Mod", "Formant Filter", "Shifter Up", "Shifter Down", "Shifter Mix"]
    s += ["Output Left", "Output Right"]
    if len(s) != CABLE_ITEMS - 1:
        fail("%d patch sources named instead of %d" % (len(s), CABLE_ITEMS - 1))
    return s


# ---- The host order

class Entry:
    def __init__(self, engine, display, kind, group, parent, name=None, flags=None, default=None):
        self.engine = engine
        self.display = display
        self.kind = kind
        self.group = group
        self.parent = parent
        self.name = name or engine
        self.flags = flags or {}
        # Set for the framework's own parameters, which the engine never sees: their default value
        # (an item position for a list).
        self.default = default

    def bound(self):
        return self.default is None


class Builder:
    def __init__(self):
        self.entries = []
        self.group = None
        self.parent = None

    def module(self, group, parent):
        self.group, self.parent = group, parent

    def add(self, engine, display, kind, **options):
        self.entries.append(Entry(engine, "%s %s" % (self.group, display) if display else self.group, kind,
                                  self.group, self.parent, **options))

    def cable(self, engine, display):
        self.add(engine, display + " Input", CABLE)


NOT_SAVED = {"savedinstate": "0", "savedinpreset": "0"}
# A trigger a host automates: no state or preset holds it, and one set or loaded puts it back at rest.
TRIGGER = dict(NOT_SAVED, resetonload="1")
NOT_SENT = {"transmittedtoprocessor": "0"}
# Kept nowhere and never learned: the A/B comparison leaves such parameters out of its states.
MARKER = {"notsetmodified": "1", "midiassignable": "0", "transmittedtoprocessor": "0"}
# Internal parameters are never learned, and the reader refuses the attribute on them.
INTERNAL_MARKER = {k: v for k, v in MARKER.items() if k != "midiassignable"}

# The macros: host parameters a musician or the host moves, each driving up to MACRO_SLOTS
# destinations through its mapping slots (destination, amount, range, offset, value and a curve of
# MACRO_CURVE_POINTS points). Their default destinations are in resources/mapping.pref.xml; the
# first four take the framework's default names in this order.
MACRO_NAMES = ["Brightness", "Timbre", "Time", "Movement"]
MACRO_SLOTS = 4
MACRO_CURVE_POINTS = 4


def macro_host_parameters(b):
    for m in range(1, len(MACRO_NAMES) + 1):
        macro = "Macro%d" % m
        b.entries.append(Entry(macro, "Macro %d" % m, LINEAR, "Macros", "Macros", default=0.0,
                               flags=dict(NOT_SENT, mappable="1", mapping_param=macro + "_Mapped1",
                                          nb_mapping=str(MACRO_SLOTS))))


def macro_internal_parameters(b):
    b.module("Macro Panel", "Macros")
    # Which macro the panel shows: the panel's business, not the sound's.
    b.add("Macro Edited", "Edited Macro", Discrete(MACRO_NAMES, None), name="Macro Edited", default=0,
          flags=dict(NOT_SENT, **NOT_SAVED))
    b.add("MapAssignModeOn", "Assign Mode", LINEAR, default=0.0, flags=dict(NOT_SENT, **NOT_SAVED))
    for m in range(1, len(MACRO_NAMES) + 1):
        macro = "Macro%d" % m
        b.module("Macro %d" % m, "Macros")
        b.add(macro + "Name", "Name", Data(32), default=0.0, flags=dict(NOT_SENT, is_macro_name_param="1"))
        for k in range(1, MACRO_SLOTS + 1):
            b.add("%s_Mapped%d" % (macro, k), "Slot %d Destination" % k, FrameworkValue(), default=0.0,
                  flags=dict(NOT_SENT, is_mapping_param="1", mappable_param=macro))
        for k in range(MACRO_SLOTS):
            prefix = "%s_%d_" % (macro, k)
            role = dict(NOT_SENT, mappable_param=macro, mapping_index=str(k))
            slot = "Slot %d " % (k + 1)
            for suffix, display, attribute in (("Amount", "Amount", "is_mapping_amount_param"),
                                               ("Min", "Minimum", "is_mapping_minvalue_param"),
                                               ("Max", "Maximum", "is_mapping_maxvalue_param"),
                                               ("Offset", "Offset", "is_mapping_basevalue_param"),
                                               ("Value", "Value", "is_mapping_totalvalue_param")):
                b.add(prefix + suffix, slot + display, LINEAR, default=0.5, flags=dict(role, **{attribute: "1"}))
            curve = dict(role, is_mapping_amount_env_param="1")
            b.add(prefix + "Last", slot + "Curve Points",
                  Discrete([str(n) for n in range(1, MACRO_CURVE_POINTS + 1)], None), default=0, flags=curve)
            for axis in ("X", "Y"):
                for n in range(MACRO_CURVE_POINTS):
                    b.add("%s%s%d" % (prefix, axis, n), slot + "Curve %s%d" % (axis, n), LINEAR, default=0.5,
                          flags=curve)


# The LEDs of the maker's hardware controllers: the hardware state manager writes them, the
# controllers file's actions carry them to the controller. The screen-button LEDs take 4 states,
# the part LED 7, undo and redo 3; the save LED is a level.
def hardware_internal_parameters(b):
    b.module("Hardware", "Hardware")
    hidden = dict(NOT_SENT, **NOT_SAVED)
    b.add("HardwarePartLEDControl", "Part LED",
          Discrete(["Off", "Live", "Part 1", "Part 2", "Editing", "Editing Part 1", "Editing Part 2"], None),
          name="HardwarePartLEDControl", default=0, flags=hidden)
    for k in range(1, 5):
        name = "HardwareDisplayLEDControl%d" % k
        b.add(name, "Screen Button %d LED" % k, Discrete(["Off", "On", "Highlighted", "Selected"], None), name=name,
              default=1, flags=hidden)
    b.add("HardwareSaveLEDControl", "Save LED", LINEAR, name="HardwareSaveLEDControl", default=0.0, flags=hidden)
    for which in ("Undo", "Redo"):
        name = "Hardware%sLEDControl" % which
        b.add(name, "%s LED" % which, Discrete(["Off", "On", "Pressed"], None), name=name, default=0, flags=hidden)


def editor_internal_parameters(b):
    b.module("Editor", "Editor")
    hidden = dict(NOT_SENT, **NOT_SAVED)
    # The editor's own settings: the host's session keeps them (the editor reopens as it was
    # left), but they are no part of the sound: no preset carries them, and changing one marks
    # nothing edited and is no step of the undo history.
    setting = dict(NOT_SENT, savedinstate="1", savedinpreset="0", notsetmodified="1")
    b.add("GUI Size", "Size", Discrete(GUI_SIZES, None), name="GUI Size", default=len(GUI_SIZES) - 1,
          flags=setting)
    b.add("Anti-aliasing", "Anti-aliasing", Discrete(["Off", "On"], None), name="Anti-aliasing", default=1,
          flags=setting)
    # The item's index is the editor's frame rate (index 0 still draws one frame a second).
    b.add("FrameLimiter", "Frame Limiter", Discrete(FRAME_RATES, None), name="FrameLimiter",
          default=DEFAULT_FRAME_RATE, flags=setting)
    b.add("MultiCore", "Multi-core", Discrete(["Off", "On"], None), name="MultiCore", default=0,
          flags=dict(NOT_SENT))
    b.add("MidiEvent", "MIDI Activity", LINEAR, name="MidiEvent", default=0.0, flags=hidden)
    b.module("On-screen Keyboard", "Editor")
    # A note held is playing, not sound: the no-modify mark keeps the keys out of the A/B states
    # (and panel presets), whose switch would otherwise release or replay the notes shown.
    keys = dict(hidden, notsetmodified="1")
    for n in range(1, KEYBOARD_NOTES + 1):
        name = "KeyboardNote%d" % n
        b.add(name, "Note %d" % n, LINEAR, name=name, default=0.0, flags=keys)


# What the editor's scope and spectrum read: each stream parameter names one of the output tap's
# streams (the engine has no streams of its own, so the tap's come first: stream n carries output
# channel n % 2, each channel twice, since what a display reads is taken from its stream and the
# scope and the spectrum must each see the whole sound); the framework gives it, as its value, the
# handle of that stream. A handle only means something to the running instance, so nothing saves,
# sends or learns it. The scope's frequency list is kept by the framework: the frequencies of the
# notes that sound, up to 16, so that the scope shows whole periods of the chord.
def stream_internal_parameters(b):
    b.module("Output Stream", "Editor")
    hidden = dict(NOT_SENT, **NOT_SAVED)
    for stream, (name, display) in enumerate((("OutputStreamLeft", "Left"), ("OutputStreamRight", "Right"),
                                               ("ScopeStreamLeft", "Scope Left"))):
        b.add(name, display, Data(8), name=name, default=0.0, flags=dict(hidden, stream=str(stream)))
    b.add("ScopeFrequencies", "Scope Frequencies", Data(16 * 4), name="ScopeFrequencies", default=0.0,
          flags=dict(hidden, heldnotefrequencies="1"))


# The A/B comparison holds every kept parameter up to the two run ends, whose names it reads.
def macro_assign_internal_parameters(b):
    # What the editor's controls show while "Add Destination" waits for a click: the current target
    # (a parameter id, -1 for none) and each destination of the edited macro, announced as an 8-byte
    # record (the parameter, then non-zero while the macro drives it). After the other internal
    # parameters, so that none of theirs moves.
    b.module("Macro Panel", "Macros")
    b.add("CurrentMapAssignTargetParamId", "Assign Target", LINEAR, name="CurrentMapAssignTargetParamId",
          default=-1.0, flags=dict(NOT_SENT, **NOT_SAVED))
    b.add("MacroAssignedParamIdChanged", "Assigned Destination", Data(8), name="MacroAssignedParamIdChanged",
          default=0.0, flags=dict(NOT_SENT, **NOT_SAVED))


def ab_comparison_internal_parameters(b):
    # Which of the A/B comparison's two states is heard; the states themselves live only in the
    # editor, so a reloaded instrument starts on A.
    b.module("A/B Comparison", "Editor")
    b.add("ABView", "State", Discrete(["A", "B"], None), name="ABView", default=0, flags=dict(INTERNAL_MARKER))
    # Ends the internal run that the A/B comparison holds: it stays last, and keeps no value itself.
    b.add("LastInternalParam", "Last Internal Parameter", LINEAR, name="LastInternalParam", default=0.0,
          flags=dict(INTERNAL_MARKER))


def host_parameters():
    b = Builder()
    for o in range(1, 10):
        b.module("Osc %d" % o, "Oscillators")
        b.add("RANGE_OSC%d" % o, "Range", Discrete(["Low: 10 octaves below", "2 octaves below", "1 octave below",
                                                      "Tuned", "1 octave above", "2 octaves above"], bands(6)))
        b.add("ACCORD_OSC%d" % o, "Coarse Tune", COARSE_SEMITONES)
        b.add("TUNE_OSC%d" % o, "Fine Tune", FINE_TUNE)
        b.add("RANGE_ACCORD_OSC%d" % o, "Coarse Mode", COARSE_MODE)
        b.add("FREQ_OSC%d" % o, "Frequency", LINEAR)
        b.add("WIDTH_OSC%d" % o, "Pulse Width", WIDTH)
        b.add("CHOIX_KEYB_OSC%d" % o, "Keyboard", KEYBOARD_LINK)
        b.add("CHOIX_SEQ_OSC%d" % o, "Sequencer", SEQUENCER_LINK)
        b.add("SYNC_ON_OSC%d" % o, "Sync", OFF_ON)
        for k in range(1, 6):
            b.add("AMOUNT_FM%d_OSC%d" % (k, o), "FM %d Amount" % k, AMOUNT)
        for k in (1, 2):
            b.add("AMOUNT_PWM%d_OSC%d" % (k, o), "PWM %d Amount" % k, AMOUNT)
        for k in range(1, 6):
            b.cable("IN_FM%d_OSC%d" % (k, o), "FM %d" % k)
        for k in (1, 2):
            b.cable("IN_PWM%d_OSC%d" % (k, o), "PWM %d" % k)
        b.cable("IN_SYNC_OSC%d" % o, "Sync")
    for d in (1, 2, 3):
        b.module("Osc Driver %d" % d, "Oscillators")
        b.add("CHOIX_KEYB_OSC_DRV%d" % d, "Keyboard", KEYBOARD_LINK)
        b.add("CHOIX_SEQ_OSC_DRV%d" % d, "Sequencer", SEQUENCER_LINK)
        b.add("RANGE_ACCORD_OSC_DRV%d" % d, "Coarse Mode", COARSE_MODE)
        b.add("FREQ_OSC_DRV%d" % d, "Frequency", LINEAR)
        b.add("WIDTH_OSC_DRV%d" % d, "Pulse Width", WIDTH)
        for k in (1, 2, 3):
            b.add("AMOUNT_FM%d_OSC_DRV%d" % (k, d), "FM %d Amount" % k, AMOUNT)
        for k in (1, 2):
            b.add("AMOUNT_PWM%d_OSC_DRV%d" % (k, d), "PWM %d Amount" % k, AMOUNT)
        for k in (1, 2, 3):
            b.cable("INPUT_FM%d_OSC_DRV%d" % (k, d), "FM %d" % k)
        for k in (1, 2):
            b.cable("INPUT_PWM%d_OSC_DRV%d" % (k, d), "PWM %d" % k)
    for f in (1, 2, 3):
        b.module("Filter %d" % f, "Filters")
        b.add("SELECT_FILTRE%d" % f, "Model", Discrete(["Multimode", "Tirak Vcf A", "Tirak Vcf B", "Band"], bands(4)))
        b.add("TYPE_FILTRE%d" % f, "Type", Discrete(["LowPass 12dB", "BandPass 12dB", "Notch", "HighPass 12dB",
                                                      "LowShelf 12dB", "HighShelf 12dB", "Bell 12dB"], bands(7)))
        b.add("FREQ_FILTRE%d" % f, "Cutoff", CUTOFF)
        b.add("RES_FILTRE%d" % f, "Resonance", RESONANCE)
        b.add("GAIN_FILTRE%d" % f, "Gain", GAIN)
        b.add("CHOIX_KEYB_FILTRE%d" % f, "Keyboard", FILTER_KEYBOARD)
        b.add("CHOIX_SEQ_FILTRE%d" % f, "Sequencer", SEQUENCER_LINK)
        for k in (1, 2, 3):
            b.add("AMOUNT_FM%d_FILTRE%d" % (k, f), "FM %d Amount" % k, AMOUNT)
        b.add("AMOUNT_RES_FILTRE%d" % f, "Resonance Mod Amount", AMOUNT)
        b.add("AMOUNT_GAIN_FILTRE%d" % f, "Gain Mod Amount", AMOUNT)
        b.cable("INPUT_FILTRE%d" % f, "Audio")
        for k in (1, 2, 3):
            b.cable("IN_FM%d_FILTRE%d" % (k, f), "FM %d" % k)
        b.cable("IN_RM1_FILTRE%d" % f, "Resonance Mod")
    for a in (1, 2):
        b.module("Amp %d" % a, "Amplifiers")
        b.add("TEMPS_ATTAQUE_VCA%d" % a, "Attack", EXP_MS)
        b.add("TEMPS_SLOP_VCA%d" % a, "Slope Time", EXP_MS)
        b.add("NIVEAU_SLOP_VCA%d" % a, "Slope Level", LINEAR)
        b.add("TEMPS_DECAY_VCA%d" % a, "Decay", EXP_MS)
        b.add("NIVEAU_SUSTAIN_VCA%d" % a, "Sustain", LINEAR)
        b.add("TEMPS_RELEASE_VCA%d" % a, "Release", RELEASE)
        b.add("BOUCLAGE_VCA%d" % a, "Loop", ON_BELOW_HALF)
        b.add("RETRIGG_VCA%d" % a, "Retrigger", OFF_ON)
        b.add("VOLUME_VCA%d" % a, "Level", LEVEL)
        b.add("AMOUNT_AM_VCA%d" % a, "AM Amount", AMOUNT)
        b.add("CLIP_VCA%d" % a, "Clip", ON_BELOW_HALF)
        b.add("ROUTAGE_PAN_VCA%d" % a, "Pan", LINEAR)
        b.add("CHORUS_VCA%d" % a, "Chorus Send", ON_BELOW_HALF)
        b.add("DELAI_VCA%d" % a, "Delay Send", ON_BELOW_HALF)
        b.add("RES_VCA%d" % a, "Filter Bank", ON_BELOW_HALF)
        b.cable("INPUT_VCA%d" % a, "Audio")
        b.cable("INPUT_AM_VCA%d" % a, "AM")
        b.cable("IN_TRIGG_ADSR_VCA%d" % a, "Envelope Trigger")
    for e in range(1, 7):
        b.module("Aux Env %d" % e, "Envelopes")
        b.add("TEMPS_ATTAQUE_AUX%d" % e, "Attack", EXP_MS)
        b.add("TEMPS_SLOP_AUX%d" % e, "Slope Time", EXP_MS)
        b.add("NIVEAU_SLOP_AUX%d" % e, "Slope Level", LINEAR)
        b.add("TEMPS_DECAY_AUX%d" % e, "Decay", EXP_MS)
        b.add("NIVEAU_SUSTAIN_AUX%d" % e, "Sustain", LINEAR)
        b.add("TEMPS_RELEASE_AUX%d" % e, "Release", RELEASE)
        b.add("BOUCLAGE_AUX%d" % e, "Loop", ON_BELOW_HALF)
        b.add("RETRIGG_AUX%d" % e, "Retrigger", OFF_ON)
        b.cable("IN_TRIGG_ADSR_AUX%d" % e, "Trigger")
    for c in range(1, 17):
        b.module("Mixer %d" % c, "Mixer")
        b.add("GAIN%d_SUPERMIXE" % c, "Level", LEVEL)
        b.add("GAIN_AM%d_SUPERMIXE" % c, "AM Amount", AMOUNT)
        b.add("CLIP%d_SUPERMIXE" % c, "Clip", ON_BELOW_HALF)
        b.add("INV%d_SUPERMIXE" % c, "Invert", ON_BELOW_HALF)
        if c > 1:
            b.add("LINK%d_SUPERMIXE" % c, "Link", ON_BELOW_HALF)
        b.cable("INPUT%d_SUPERMIXE" % c, "Audio")
        b.cable("IN_AM%d_SUPERMIXE" % c, "AM")
    b.module("Noise", "Sources")
    b.add("FREQ_NOISE_PASSE_BAS", "Low-Pass", CUTOFF)
    b.add("FREQ_NOISE_PASSE_HAUT", "High-Pass", CUTOFF)
    b.cable("INPUT_NOISE_PASSE_BAS", "Low-Pass")
    b.cable("INPUT_NOISE_PASSE_HAUT", "High-Pass")
    for l in (1, 2):
        b.module("LFO %d" % l, "Modulation")
        b.add("RATE_LFO%d" % l, "Rate", LFO_RATE)
        b.add("SYNC_TEMPO_LFO%d" % l, "Clock", Discrete(["Slow", "Free", "Tempo"], bands(3)))
        b.add("WIDTH_LFO%d" % l, "Width", WIDTH)
        b.add("DELAI_LFO%d" % l, "Delay", DELAY_TIME)
        b.add("FADE_LFO%d" % l, "Fade", EXP_MS)
        b.add("AMOUNT_FM_LFO%d" % l, "FM Amount", AMOUNT)
        b.add("AMOUNT_PWM_LFO%d" % l, "PWM Amount", AMOUNT)
        b.cable("INPUT_FM_LFO%d" % l, "FM")
        b.cable("INPUT_PWM_LFO%d" % l, "PWM")
        b.cable("IN_TRIGG_LFO%d" % l, "Trigger")
    b.module("Sequencer", "Sequencer")
    b.add("RATE_LFO_SEQUENCEUR", "Rate", LFO_RATE)
    b.add("SYNC_TEMPO_SEQUENCEUR", "Tempo Sync", ON_BELOW_HALF)
    b.add("AMOUNT_FM_LFO_SEQUENCEUR", "FM Amount", AMOUNT)
    b.add("TEMPS_SUSTAIN_SEQUENCEUR", "Gate Time", Continuous("SequencerSustainMs", "ms"))
    for k in range(1, 5):
        b.add("LISSAGE%d_SEQUENCEUR" % k, "Smoothing %d" % k, EXP_MS)
    b.add("TYPE_SORTIE4_SEQUENCEUR", "Output 4 Type", Discrete(["Type %d" % k for k in range(1, 13)], bands(12)))
    b.add("PROGRESSION_SEQUENCEUR", "Progression", OFF_ON)
    b.add("ON_LFO_SEQUENCEUR", "Start", OFF_ON, flags=TRIGGER)
    b.add("OFF_LFO_SEQUENCEUR", "Stop", OFF_ON, flags=TRIGGER)
    for k in (1, 2, 3):
        b.add("SET_LIGNE%d_SEQUENCEUR" % k, "Set Row %d" % k, OFF_ON, flags=TRIGGER)
    b.cable("INPUT_FM_LFO_SEQUENCEUR", "FM")
    b.cable("INPUT_TRIG_ON_LFO_SEQUENCEUR", "Start")
    b.cable("INPUT_TRIG_OFF_LFO_SEQUENCEUR", "Stop")
    b.cable("INPUT_TRIG_NEXT_SEQUENCEUR", "Next Step")
    for k in (1, 2, 3):
        b.cable("IN_TRIG_LIGNE%d_SEQUENCEUR" % k, "Row %d Trigger" % k)
    for s in range(1, 9):
        b.module("Seq Step %d" % s, "Sequencer")
        for r in (1, 2, 3):
            b.add("SORTIE%d_PAS%d_SEQUENCEUR" % (r, s), "Row %d" % r, SEMITONES)
        b.add("ATTENTE_PAS%d_SEQUENCEUR" % s, "Length", Discrete([str(k) for k in range(1, 9)], rounded(7, 1.5 - 1, 8)))
        b.add("SUIVANT_PAS%d_SEQUENCEUR" % s, "Next",
              Discrete(["Stop"] + ["Step %d" % k for k in range(1, 9)] + ["Random"], bands(10)))
        b.add("LIAISON_PAS%d_SEQUENCEUR" % s, "Tie", ON_BELOW_HALF)
        b.add("REPET_PAS%d_SEQUENCEUR" % s, "Repeat", ON_BELOW_HALF)
        b.add("SET_PAS%d_SEQUENCEUR" % s, "Set", OFF_ON, flags=TRIGGER)
        b.cable("INPUT_TRIG_SET%d_SEQUENCEUR" % s, "Set")
    b.module("Trigger Delay", "Modulation")
    b.add("MODE_TRIGG_DELAI1", "Mode", Discrete(["separate", "parallel", "series"], bands(3)))
    b.add("TEMPS1_TRIGG_DELAI1", "Time 1", DELAY_TIME)
    b.add("TEMPS2_TRIGG_DELAI1", "Time 2", DELAY_TIME)
    b.cable("INPUT1_TRIGG_DELAI1", "1")
    b.cable("INPUT2_TRIGG_DELAI1", "2")
    for f in range(1, 5):
        b.module("Follower %d" % f, "Modulation")
        b.add("SUIVEUR%d_MODE" % f, "Mode", Discrete(["short", "long"], from_half))
        b.add("SUIVEUR%d_TEMPS" % f, "Time", Continuous("FollowerTimeMs", "ms"))
        b.add("SUIVEUR%d_SEUIL" % f, "Threshold", LEVEL)
        b.cable("INPUT_SUIVEUR%d" % f, "Audio")
        b.cable("INPUT_CONTROL_SUIVEUR%d" % f, "Control")
    for h in (1, 2):
        b.module("S&H %d" % h, "Modulation")
        b.add("SAMPLE%d_RATE" % h, "Rate", Continuous("SampleAndHoldRateHz", "Hz"))
        b.add("SAMPLE%d_GLIDE" % h, "Glide", EXP_MS)
        b.add("SAMPLE%d_TRIGG" % h, "Triggered", ON_BELOW_HALF)
        b.cable("INPUT_SAMPLE%d" % h, "Signal")
        b.cable("INPUT_TRIGG_SAMPLE%d" % h, "Trigger")
        b.cable("INPUT_FM_SAMPLE%d" % h, "FM")
    for k in range(1, 5):
        b.module("Key Follow %d" % k, "Keyboard")
        b.add("SEUIL_SUIVIT%d" % k, "Threshold", NOTES)
        b.add("PIVOT_SUIVIT%d" % k, "Pivot", NOTES)
        b.add("PENTE_SUIVIT%d" % k, "Slope", LINEAR)
        b.add("SEUIL_INF_TRIG%d" % k, "Trigger Low", NOTES)
        b.add("SEUIL_SUP_TRIG%d" % k, "Trigger High", NOTES)
        b.add("PORTAMENTO_SUIVIT%d" % k, "Glide", Discrete(["Smooth", "Stepped", "Off"], bands(3)))
        b.add("PITCH_BEND_SUIVIT%d" % k, "Bend", Discrete(["On", "Inverted", "Off"], bands(3)))
    b.module("Voice", "Keyboard")
    b.add("POLYPHONIE", "Mode", Discrete(["Mono", "Unison", "Poly"], bands(3)))
    b.add("CHOIX_NBR_POLYPHONIE", "Count",
          Discrete([str(n) for n in list(range(1, 13)) + [16, 32]], rounded(13, 0.5, 14)))
    b.add("NBR_NOTES_RELEASE", "Release Notes", Discrete([str(n) for n in range(1, 65)], rounded(63, 0.5, 64)))
    b.add("LEGATO", "Legato", ON_BELOW_HALF)
    b.add("RETRIGG", "Retrigger", OFF_ON)
    b.add("PORTAMENTO_ON", "Glide", OFF_ON)
    b.add("PORTAMENTO", "Glide Time", EXP_MS)
    b.add("DETUNE_VOIES", "Detune", LINEAR)
    b.add("COARSE_BENDER_OSC", "Bend Range", Continuous(unit="st", linear=(1.0, 48.0)))
    b.add("COARSE_BENDER_FILTRE", "Filter Bend Range", Continuous(linear=(1.0, 16.0)))
    b.add("SELECT_A440", "Reference Tone", ON_BELOW_HALF)
    b.module("Pads", "Keyboard")
    for p in (1, 2):
        b.add("PAD%d_X" % p, "%d X" % p, LINEAR)
        b.add("PAD%d_Y" % p, "%d Y" % p, LINEAR)
    b.module("Ring Mod", "Processors")
    b.add("RINGMOD_FREQ", "Frequency", Continuous("RingFrequencyHz", "Hz"))
    b.add("RINGMOD_DEPTH", "Depth", LINEAR)
    b.add("RINGMOD_FM_AMOUNT", "FM Amount", AMOUNT)
    b.add("RINGMOD_DEPTH_AMOUNT", "Depth Mod Amount", AMOUNT)
    b.add("RINGMOD_SURECH", "Oversampling", ON_BELOW_HALF)
    b.cable("INPUT_AUDIO_RINGMOD", "Audio")
    b.cable("INPUT_MULT_RINGMOD", "Multiplier")
    b.cable("INPUT_FM_RINGMOD", "FM")
    b.cable("INPUT_DEPTH_RINGMOD", "Depth")
    b.module("Shifter", "Processors")
    b.add("BODSHIFT_RANGE", "Range", Discrete(["Exp", "5", "50", "500", "5K"], bands(5)))
    b.add("BODSHIFT_FREQ", "Frequency", LINEAR)
    b.add("BODSHIFT_DEPTH", "Depth", LINEAR)
    for k in (1, 2, 3):
        b.add("BODSHIFT_FM_AMOUNT%d" % k, "FM %d Amount" % k, AMOUNT)
    b.cable("INPUT_BOD_SHIFT", "Audio")
    for k in (1, 2, 3):
        b.cable("INPUT_FM%d_BOD_SHIFT" % k, "FM %d" % k)
    b.module("Formant", "Processors")
    b.add("FORMANT_VOYELLE", "Vowel", LINEAR)
    b.add("FORMANT_VM_AMOUNT", "Vowel Mod Amount", AMOUNT)
    for k in range(1, 5):
        b.add("FORMANT%d_FREQ" % k, "Band %d Frequency" % k, CUTOFF)
        b.add("FORMANT%d_GAIN" % k, "Band %d Gain" % k, GAIN)
        b.add("FORMANT%d_RES" % k, "Band %d Resonance" % k, RESONANCE)
        b.add("FORMANT%d_FM_AMOUNT" % k, "Band %d FM Amount" % k, AMOUNT)
        b.add("FORMANT%d_GM_AMOUNT" % k, "Band %d Gain Mod Amount" % k, AMOUNT)
        b.add("FORMANT%d_RM_AMOUNT" % k, "Band %d Resonance Mod Amount" % k, AMOUNT)
    b.cable("INPUT_AUDIO_FORMANT", "Audio")
    b.cable("INPUT_VM_FORMANT", "Vowel Mod")
    for k in range(1, 5):
        b.cable("INPUT_FMOD%d_FORMANT" % k, "Band %d FM" % k)
        b.cable("INPUT_GMOD%d_FORMANT" % k, "Band %d Gain Mod" % k)
        b.cable("INPUT_RMOD%d_FORMANT" % k, "Band %d Resonance Mod" % k)
    b.module("Filter Bank", "Processors")
    for k in range(1, 15):
        b.add("RES_GAIN_BANDE%d" % k, "Band %d Gain" % k, GAIN)
        b.add("RES_QUAL_BANDE%d" % k, "Band %d Q" % k, LINEAR)
    b.add("RES_VOLUME", "Level", LEVEL)
    b.module("Effect", "Effects")
    b.add("CHORUS_PHASER_SELECT", "Type", Discrete(["Chorus", "Phaser"], from_half))
    b.module("Chorus", "Effects")
    b.add("CHORUS_TYPE", "Type", Discrete(["Simple", "Middle", "Complex"], bands(3)))
    b.add("CHORUS_PROF", "Depth", LINEAR)
    b.add("CHORUS_DELAI", "Delay", Continuous("ChorusDelayMs", "ms"))
    b.add("CHORUS_RATE", "Rate", Continuous("ModulationRateHz", "Hz"))
    b.add("CHORUS_STEREO_RATE", "Stereo Rate", Continuous("StereoModulationRateHz", "Hz"))
    b.add("CHORUS_STEREO_PROF", "Stereo Depth", LINEAR)
    b.add("CHORUS_DRY", "Dry", LEVEL)
    b.add("CHORUS_WET", "Wet", LEVEL)
    b.module("Phaser", "Effects")
    b.add("PHASER_TYPE", "Type", Discrete(["6-stages", "12-stages"], from_half))
    b.add("PHASER_SWEEP", "Sweep", CUTOFF)
    b.add("PHASER_RES", "Resonance", LINEAR)
    b.add("PHASER_RATE", "Rate", Continuous("ModulationRateHz", "Hz"))
    b.add("PHASER_AMOUNT", "Amount", LINEAR)
    b.add("PHASER_STEREO_PROF", "Stereo Depth", LINEAR)
    b.add("PHASER_WET", "Wet", LEVEL)
    b.module("Delay", "Effects")
    b.add("DELAI_SYNC_TEMPO", "Tempo Sync", ON_BELOW_HALF)
    for k in (0, 1):
        b.add("DELAI_FREQ%d" % k, "Time %d" % (k + 1), Continuous("StepTimeMs", "ms"))
        b.add("DELAI_LEVEL%d" % k, "Feedback %d" % (k + 1), LEVEL)
        b.add("DELAI_CROSS%d" % k, "Cross Feedback %d" % (k + 1), LEVEL)
    b.add("DELAI_DRY", "Dry", LEVEL)
    b.add("DELAI_WET", "Wet", LEVEL)
    b.module("Master", "Master")
    b.add("VOLUME_GENERAL", "Volume", GAIN)
    b.add("TUNE_GENERAL", "Tune", FINE_TUNE)
    macro_host_parameters(b)
    automatable = len(b.entries)

    # The host's MIDI controllers reach the engine through parameters of these reserved names.
    controller = {"midicc": "1", "midiassignable": "0", "savedinstate": "0", "savedinpreset": "0"}
    b.module("MIDI", "MIDI")
    b.add("PITCH_WHEEL_CONTROL", "Pitch Bend", Continuous(linear=(-1.0, 1.0)), name="VST3_PitchBend", flags=controller)
    b.add("MODULATION_WHEEL_CONTROL", "Mod Wheel", LINEAR, name="VST3_CtrlModWheel", flags=controller)
    b.add("AFTERTOUCH_CONTROL", "Aftertouch", LINEAR, name="VST3_AfterTouch", flags=controller)
    b.add("HOLD_CONTROL", "Sustain", LINEAR, name="VST3_CtrlSustainOnOff", flags=controller)
    b.add("ALL_NOTES_OFF", "All Notes Off", LINEAR, name="VST3_CtrlAllNotesOff", flags=controller)
    b.add("Panic", "All Sounds Off", LINEAR, name="VST3_CtrlAllSoundsOff", flags=controller)
    meter = {"ismetervalue": "1", "midiassignable": "0"}
    b.module("Display", "Display")
    b.add("LED_OSC_FREQ", "Sequencer Clock LED", LINEAR, flags=meter)
    for k in range(1, 9):
        b.add("LED_SEQ_STEP%d" % k, "Sequencer Step %d LED" % k, LINEAR, flags=meter)
    for l in (1, 2):
        b.add("LED_LFO%d" % l, "LFO %d LED" % l, LINEAR, flags=meter)
    for f in (1, 2, 3):
        b.add("LED_FILTER_CUTOFF%d" % f, "Filter %d Input LED" % f, LINEAR, flags=meter)
    for f in range(1, 5):
        b.add("LED_ENV_FOLLOW%d" % f, "Follower %d Gate LED" % f, LINEAR, flags=meter)
    b.add("LED_INPUT_LEFT", "Audio In Left LED", LINEAR, flags=meter)
    b.add("LED_INPUT_RIGHT", "Audio In Right LED", LINEAR, flags=meter)
    for p in (1, 2):
        for axis in ("X", "Y"):
            b.add("TEXT_2DPAD%d_%s" % (p, axis), "Pad %d %s Patch" % (p, axis), LINEAR, flags=meter)
    # Ends the host run that the A/B comparison holds: it stays last, and keeps no value itself.
    b.module("Editor", "Editor")
    b.add("LastVSTParam", "Last Host Parameter", LINEAR, name="LastVSTParam", default=0.0,
          flags=dict(MARKER, automatable="0"))
    return b.entries, automatable


def internal_parameters():
    b = Builder()
    b.module("Engine", "Engine")
    b.add("TOOLTIP_TEXT", "Tooltip Text", Data(256), flags=NOT_SAVED)
    # Carries the index of the parameter whose text is wanted, not a normalised value.
    b.add("TOOLTIP_UPDATE", "Tooltip Request", LINEAR, flags=NOT_SAVED)
    b.add("PresetLoading", "Preset Loading", LINEAR, flags=NOT_SAVED)
    b.module("Rack", "Panel")
    for k in range(1, 5):
        b.add("TRANCHE2U_%d" % k, "Double Slot %d" % k, Discrete([str(n) for n in range(1, 8)], rounded(1, 0, 7)))
    for k in range(1, 9):
        b.add("TRANCHE1U_%d" % k, "Single Slot %d" % k, Discrete([str(n) for n in range(1, 17)], rounded(1, 0, 16)))
    b.module("Filter Panel", "Panel")
    for f in (1, 2, 3):
        b.add("CHOIX_FILTRE%d" % f, "%d Choice" % f, LINEAR)
    macro_internal_parameters(b)
    hardware_internal_parameters(b)
    editor_internal_parameters(b)
    stream_internal_parameters(b)
    macro_assign_internal_parameters(b)
    # Appended after everything else: "LastInternalParam" must end the internal run.
    ab_comparison_internal_parameters(b)
    return b.entries


# ---- Writing

def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def attributes(pairs):
    return "".join(' %s="%s"' % (k, escape(v)) for k, v in pairs)


def item_lines(texts, values, indent):
    lines = []
    for i, text in enumerate(texts):
        pairs = [("text", text)]
        if values is not None:
            pairs.append(("processorvalue", str(values[i])))
        lines.append(indent + "<item%s/>" % attributes(pairs))
    return lines


def default_of(entry, init):
    kind = entry.kind
    if not entry.bound():
        return entry.default
    if isinstance(kind, Discrete):
        # position() already answers the item that the stored engine value selects.
        return kind.position(init)
    return init


def parameter_lines(entry, init, indent):
    kind = entry.kind
    pairs = [("name", entry.name), ("display_name", entry.display), ("group_name", entry.group),
             ("parent_group_name", entry.parent)]
    if entry.name != entry.engine:
        pairs.append(("processor_paramname", entry.engine))
    children = []
    if isinstance(kind, FrameworkValue):
        pass
    elif isinstance(kind, Data):
        pairs.append(("datasize", str(kind.size)))
    elif isinstance(kind, Discrete):
        pairs.append(("default_item", str(default_of(entry, init))))
        if kind.list_name:
            children.append(indent + "\t" + "<item_list%s/>" % attributes([("name", kind.list_name)]))
        else:
            children += item_lines(kind.texts, kind.values, indent + "\t")
    else:
        if kind.table:
            pairs.append(("mapping-table", kind.table))
        elif kind.exponential:
            pairs.append(("mapping", "Exp(%s)" % number_text(EXP_ORDER)))
            pairs += [("mapping-min", "0"), ("mapping-max", number_text(EXP_MAX))]
        elif kind.linear:
            pairs += [("mapping-min", number_text(kind.linear[0])), ("mapping-max", number_text(kind.linear[1]))]
        if kind.precision is not None:
            pairs.append(("mapping-precision", str(kind.precision)))
        if kind.units_down:
            pairs.append(("mapping-units", "down"))
        if kind.unit:
            pairs.append(("unit", kind.unit))
        pairs.append(("defaultvalnorm", number_text(default_of(entry, init))))
    pairs += sorted(entry.flags.items())
    if not children:
        return [indent + "<param%s/>" % attributes(pairs)]
    return [indent + "<param%s>" % attributes(pairs)] + children + [indent + "</param>"]


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    output = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, "resources", "Tarsel3.xml")
    global EXP_ORDER, EXP_MAX
    names = read_names()
    init = read_init_values(names)
    curves = Curves()
    # The engine's time law 2^(a x) - 1 is the exponential knob law e^(k x) - 1 scaled to its end.
    EXP_ORDER = f32(curves.envelope_octaves * math.log(2.0))
    EXP_MAX = f32(2.0 ** curves.envelope_octaves - 1.0)

    host, automatable = host_parameters()
    internal = internal_parameters()
    bound = [e.engine for e in host + internal if e.bound()]
    if sorted(bound) != sorted(names):
        missing = sorted(set(names) - set(bound))
        extra = sorted(n for n in set(bound) if bound.count(n) > 1 or n not in names)
        fail("the description binds the engine wrongly; missing %s, doubled or unknown %s" % (missing, extra))

    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- generated by tools/gen_processor_description.py from the engine's sources; do not edit. -->",
             '<rootnode version="1.0.0" instrument_version_generated="%s" midi-assignable-by-default="1">'
             % INSTRUMENT_VERSION,
             "\t<processor%s/>" % attributes([("instance", PROCESSOR_INSTANCE), ("libname", LIBRARY_NAME),
                                                ("libpath", LIBRARY_PATH)])]
    lines.append("\t<item_list%s>" % attributes([("name", "PatchSources")]))
    lines += item_lines(["None"] + patch_sources(), None, "\t\t")
    lines.append("\t</item_list>")
    for shared in (OFF_ON, ON_BELOW_HALF, NOTES):
        lines.append("\t<item_list%s>" % attributes([("name", shared.list_name)]))
        lines += item_lines(shared.texts, shared.values, "\t\t")
        lines.append("\t</item_list>")
    for table in TABLES:
        values = ", ".join(number_text(v) for v in table_values(table, curves))
        lines.append("\t<mapping-table%s/>" % attributes([("name", table.name), ("values", values)]))
    lines.append("\t<vst>")
    for k, entry in enumerate(host):
        if k == automatable:
            lines.append("\t\t<!-- Not automatable from here on. -->")
        lines += parameter_lines(entry, init.get(entry.engine), "\t\t")
    lines.append("\t</vst>")
    lines.append("\t<internal>")
    for entry in internal:
        lines += parameter_lines(entry, init.get(entry.engine), "\t\t")
    lines.append("\t</internal>")
    lines.append("</rootnode>")
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print("%d host parameters (%d automatable), %d internal" % (len(host), automatable, len(internal)))


if __name__ == "__main__":
    main()
