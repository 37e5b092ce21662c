#!/usr/bin/env python3
"""Builds the engine's parameter tables from the engine's parameter reference.

Usage: gen_parameter_tables.py REFERENCE [OUTPUT_DIR]

REFERENCE is the text of the engine's parameter reference (markdown tables). The script reads four of
its tables, found by their header rows: the parameter names in index order, the state-block layout,
the oscillator-driver stand-ins and the display-text rules. It writes, into OUTPUT_DIR (default:
processor/ next to this script's folder):
  ParameterIds.h               one constant per parameter name, its index
  GeneratedParameterTables.cpp names, state fields, driver stand-ins and display rules per index
Both files are committed; rerun the script whenever the reference changes.
"""

import os
import re
import sys

PARAMETER_COUNT = 874
STATE_FIELD_COUNT = 850

NAME_TABLE_HEADER = "| indices | module or role | names in index order |"
LAYOUT_TABLE_HEADER = "| bytes | record | fields in order |"
DRIVER_TABLE_HEADER = "| driver 1 | driver 2 | driver 3 | stands for"
TEXT_TABLE_HEADER = "| parameters | text |"

# Display rules, keyed by the first parameter named in their row. The order here is the order of the
# DisplayRule enumeration (after None).
DISPLAY_RULES = [
    ("TEMPS_ATTAQUE_VCA1", "EnvelopeTime"),
    ("TEMPS_SLOP_VCA1", "SlopeTime"),
    ("TEMPS_RELEASE_VCA1", "AmplifierReleaseTime"),
    ("TEMPS_RELEASE_AUX1", "ReleaseTime"),
    ("DELAI_LFO1", "DelayTime"),
    ("SUIVEUR1_TEMPS", "FollowerTime"),
    ("TEMPS_SUSTAIN_SEQUENCEUR", "SequencerSustainTime"),
    ("CHORUS_DELAI", "ChorusDelayTime"),
    ("NIVEAU_SLOP_VCA1", "Plain2"),
    ("PHASER_AMOUNT", "Plain2Blank"),
    ("COARSE_BENDER_FILTRE", "Plain4"),
    ("PITCH_WHEEL_CONTROL", "PitchWheel"),
    ("VOLUME_VCA1", "LevelDb"),
    ("GAIN_FILTRE1", "GainDb"),
    ("FREQ_FILTRE1", "CutoffHz"),
    ("RES_FILTRE1", "Resonance"),
    ("WIDTH_OSC1", "Width"),
    ("AMOUNT_AM_VCA1", "BipolarAmount"),
    ("TUNE_GENERAL", "FineTune"),
    ("PENTE_SUIVIT1", "SteppedOctave"),
    ("TUNE_OSC1", "OscillatorTune"),
    ("SORTIE1_PAS1_SEQUENCEUR", "StepSemitones"),
    ("ROUTAGE_PAN_VCA1", "Pan"),
    ("RATE_LFO1", "LfoRate"),
    ("RATE_LFO_SEQUENCEUR", "SequencerRate"),
    ("DELAI_FREQ0", "DelayFrequency"),
    ("CHORUS_RATE", "ModulationRate"),
    ("CHORUS_STEREO_RATE", "StereoModulationRate"),
    ("SAMPLE1_RATE", "SampleAndHoldRate"),
    ("RINGMOD_FREQ", "RingFrequency"),
    ("BODSHIFT_FREQ", "ShifterFrequency"),
    ("BODSHIFT_RANGE", "ShifterRange"),
    ("COARSE_BENDER_OSC", "OscillatorBend"),
    ("FORMANT_VOYELLE", "Vowel"),
    ("CHORUS_TYPE", "ChorusType"),
    ("PHASER_TYPE", "PhaserType"),
    ("MODE_TRIGG_DELAI1", "TriggerDelayMode"),
    ("SUIVEUR1_MODE", "FollowerMode"),
    ("RANGE_OSC1", "OscillatorRange"),
    ("TYPE_FILTRE1", "FilterType"),
    ("CHOIX_KEYB_FILTRE1", "FilterKeyboard"),
    ("CHOIX_SEQ_FILTRE1", "SequencerChoice"),
    ("CHOIX_KEYB_OSC_DRV1", "DriverKeyboard"),
    ("RANGE_ACCORD_OSC_DRV1", "DriverChordRange"),
    ("FREQ_OSC_DRV1", "DriverFrequency"),
    ("SUIVANT_PAS1_SEQUENCEUR", "NextStep"),
]

NAME_RE = re.compile(r"`([A-Za-z0-9_]+)`")
RANGE_RE = re.compile(r"`([A-Za-z0-9_]+)`\s*(?:…|\.\.\.)\s*`([A-Za-z0-9_]+)`")


def fail(message):
    sys.exit("gen_parameter_tables: " + message)


def table_rows(lines, header):
    """The cells of every row of the table whose header row starts with header."""
    for start, line in enumerate(lines):
        if line.startswith(header):
            break
    else:
        fail("table not found: " + header)
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        rows.append([cell.strip() for cell in line.strip().strip("|").split(" | ")])
    return rows


def read_names(lines):
    names = []
    for indices, _, cell in table_rows(lines, NAME_TABLE_HEADER):
        first = int(indices.split("-")[0])
        if first != len(names):
            fail("names of row %s do not start at index %d" % (indices, len(names)))
        names.extend(NAME_RE.findall(cell))
        last = int(indices.split("-")[-1])
        if last != len(names) - 1:
            fail("row %s holds %d names" % (indices, len(names) - first))
    if len(names) != PARAMETER_COUNT or len(set(names)) != PARAMETER_COUNT:
        fail("expected %d distinct names, got %d (%d distinct)" % (PARAMETER_COUNT, len(names), len(set(names))))
    return names


def read_layout(lines, index_of):
    """One entry per state field: a parameter index, 'header' or 'spare'."""
    fields = []
    for byte_range, record, cell in table_rows(lines, LAYOUT_TABLE_HEADER):
        first, last = (int(b) for b in byte_range.split("-"))
        if first != 4 * len(fields):
            fail("layout row %s starts at field %d" % (byte_range, len(fields)))
        if record == "header":
            fields.append("header")
        else:
            for item in (part.strip() for part in cell.split(",")):
                spare = re.fullmatch(r"(\d+) spare fields?", item)
                name = NAME_RE.search(item)
                if spare:
                    fields.extend(["spare"] * int(spare.group(1)))
                elif name:
                    if name.group(1) not in index_of:
                        fail("unknown parameter in the layout: " + name.group(1))
                    fields.append(index_of[name.group(1)])
                else:
                    fail("cannot read layout item: " + item)
        if last + 1 != 4 * len(fields):
            fail("layout row %s ends at field %d" % (byte_range, len(fields)))
    if len(fields) != STATE_FIELD_COUNT:
        fail("the layout holds %d fields" % len(fields))
    owned = [f for f in fields if isinstance(f, int)]
    if len(owned) != len(set(owned)):
        fail("a parameter owns two state fields")
    return fields


def read_drivers(lines, index_of):
    targets = {}
    for row in table_rows(lines, DRIVER_TABLE_HEADER):
        drivers = [NAME_RE.search(cell).group(1) for cell in row[:3]]
        stands_for = NAME_RE.findall(row[3])
        if len(stands_for) != 3:
            fail("driver row without three oscillator parameters: " + row[3])
        for driver, target in zip(drivers, stands_for):
            targets[index_of[driver]] = index_of[target]
    return targets


def split_name(name):
    return name.split("_")


def expand_range(first, last, names, index_of):
    """Every name from first to last in index order that has the same shape: the words in which the
    two ends differ may vary (digits alone when only their numbers differ)."""
    a, b = split_name(first), split_name(last)
    if len(a) != len(b):
        fail("cannot expand %s … %s" % (first, last))
    parts = []
    for wa, wb in zip(a, b):
        if wa == wb:
            parts.append(re.escape(wa))
        else:
            pa, pb = re.match(r"([A-Z]*)(\d*)$", wa), re.match(r"([A-Z]*)(\d*)$", wb)
            if pa and pb and pa.group(1) == pb.group(1) and pa.group(2) and pb.group(2):
                parts.append(re.escape(pa.group(1)) + r"\d+")
            else:
                parts.append(r"[A-Z]+\d*")
    shape = re.compile("_".join(parts) + "$")
    lo, hi = index_of[first], index_of[last]
    if lo > hi:
        fail("range runs backwards: %s … %s" % (first, last))
    return [i for i in range(lo, hi + 1) if shape.match(names[i])]


def read_display_rules(lines, names, index_of):
    rule_of = {}
    kinds = dict(DISPLAY_RULES)
    for cell, _ in table_rows(lines, TEXT_TABLE_HEADER):
        first_name = NAME_RE.search(cell).group(1)
        if first_name not in kinds:
            fail("no display rule known for the row starting with " + first_name)
        kind = kinds[first_name]
        indices = []
        for a, b in RANGE_RE.findall(cell):
            indices.extend(expand_range(a, b, names, index_of))
        rest = RANGE_RE.sub("", cell)
        indices.extend(index_of[n] for n in NAME_RE.findall(rest))
        for i in indices:
            if i in rule_of:
                fail("%s has two display rules" % names[i])
            rule_of[i] = kind
    return rule_of


def write_ids(path, names):
    with open(path, "w") as out:
        out.write("// generated by tools/gen_parameter_tables.py from the engine's parameter reference; do not edit.\n")
        out.write("#pragma once\n\n#include <cstdint>\n\n")
        out.write("// The index of every engine parameter, under the parameter's own name.\n")
        out.write("namespace Norvane::Processor::Param {\n\n")
        for i, name in enumerate(names):
            out.write("inline constexpr std::int32_t %s = %d;\n" % (name, i))
        out.write("\n} // namespace Norvane::Processor::Param\n")


def format_numbers(values, per_line=16):
    lines = []
    for start in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[start:start + per_line]) + ",")
    return "\n".join(lines)


def write_tables(path, names, fields, drivers, rules):
    field_of = [-1] * PARAMETER_COUNT
    for f, owner in enumerate(fields):
        if isinstance(owner, int):
            field_of[owner] = f
    for driver, target in drivers.items():
        field_of[driver] = field_of[target]
    parameter_of = [owner if isinstance(owner, int) else (-2 if owner == "header" else -1) for owner in fields]
    driver_target = [drivers.get(i, -1) for i in range(PARAMETER_COUNT)]
    rule_names = ["DisplayRule::" + rules.get(i, "None") for i in range(PARAMETER_COUNT)]
    with open(path, "w") as out:
        out.write("// generated by tools/gen_parameter_tables.py from the engine's parameter reference; do not edit.\n")
        out.write('#include "ParameterTable.h"\n\nnamespace Norvane::Processor::Generated {\n\n')
        out.write("const std::array<const char*, %d> kParameterNames = {\n" % PARAMETER_COUNT)
        for i, name in enumerate(names):
            out.write('    "%s", // %d\n' % (name, i))
        out.write("};\n\n")
        out.write("// State field of each parameter, -1 when it has none; a driver parameter has the field of the\n")
        out.write("// oscillator parameter it stands for.\n")
        out.write("const std::array<std::int16_t, %d> kStateFieldOfParameter = {\n%s\n};\n\n"
                  % (PARAMETER_COUNT, format_numbers(field_of)))
        out.write("// Parameter of each state field: -2 for the header, -1 for a spare field.\n")
        out.write("const std::array<std::int16_t, %d> kParameterOfStateField = {\n%s\n};\n\n"
                  % (STATE_FIELD_COUNT, format_numbers(parameter_of)))
        out.write("// The oscillator parameter each driver parameter stands for, -1 for the others.\n")
        out.write("const std::array<std::int16_t, %d> kDriverTargetOfParameter = {\n%s\n};\n\n"
                  % (PARAMETER_COUNT, format_numbers(driver_target)))
        out.write("const std::array<DisplayRule, %d> kDisplayRuleOfParameter = {\n%s\n};\n\n"
                  % (PARAMETER_COUNT, format_numbers(rule_names, 4)))
        out.write("} // namespace Norvane::Processor::Generated\n")


def write_rule_enum(path):
    with open(path, "w") as out:
        out.write("// generated by tools/gen_parameter_tables.py from the engine's parameter reference; do not edit.\n")
        out.write("#pragma once\n\n#include <cstdint>\n\nnamespace Norvane::Processor {\n\n")
        out.write("// How a parameter's stored value is put into words; None: the parameter has no text.\n")
        out.write("enum class DisplayRule : std::uint8_t\n{\n    None,\n")
        for _, kind in DISPLAY_RULES:
            out.write("    %s,\n" % kind)
        out.write("};\n\n} // namespace Norvane::Processor\n")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "processor")
    with open(sys.argv[1], encoding="utf-8") as source:
        lines = source.read().splitlines()
    names = read_names(lines)
    index_of = {name: i for i, name in enumerate(names)}
    fields = read_layout(lines, index_of)
    drivers = read_drivers(lines, index_of)
    rules = read_display_rules(lines, names, index_of)
    write_ids(os.path.join(output, "ParameterIds.h"), names)
    write_rule_enum(os.path.join(output, "DisplayRule.h"))
    write_tables(os.path.join(output, "GeneratedParameterTables.cpp"), names, fields, drivers, rules)
    print("%d names, %d state fields (%d owned), %d driver parameters, %d display texts"
          % (len(names), len(fields), sum(isinstance(f, int) for f in fields), len(drivers), len(rules)))


if __name__ == "__main__":
    main()
