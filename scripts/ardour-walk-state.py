#!/usr/bin/env python3
# Reads what an Ardour session holds of its Tarsel3 instance, for scripts/ardour-editor-check.sh:
#   values SESSION.ardour BUNDLE        the instrument's state (code name = value), one a line
#   host SESSION.ardour BUNDLE          host values that disagree with the state, and the count compared
#   compare A B                         the values that differ between two "values" listings
#   chunk SESSION.ardour PRESET OUT     writes a copy of the session whose instance holds the preset file
#   brightness PNG X Y W H              the mean brightness (0-255) of a region of a screenshot
#   difference A.png B.png X Y W H      the mean difference (0-255) of a region of two screenshots
# The state is the instance's chunk (base64, Ardour's <chunk>): for VST3 the SDK's preset container
# whose "Comp" entry is the instrument's archive; for VST2 the archive itself. The archive lists
# "length NAME value" pairs after its header.
import base64
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

ARCHIVE = b'serialization::archive'


def instance(tree):
    for processor in tree.iter('Processor'):
        if processor.get('name') == 'Tarsel3':
            return processor
    sys.exit('the session holds no Tarsel3 instance')


def face(processor):
    for tag in ('vst3', 'lxvst'):
        element = processor.find(tag)
        if element is not None:
            return element
    sys.exit('the instance has neither a vst3 nor an lxvst element')


def archive_of(chunk):
    if chunk.startswith(b'VST3'):
        entries_at = struct.unpack('<q', chunk[40:48])[0]
        count = struct.unpack('<i', chunk[entries_at + 4:entries_at + 8])[0]
        for i in range(count):
            entry = chunk[entries_at + 8 + i * 20:entries_at + 28 + i * 20]
            if entry[:4] == b'Comp':
                offset, size = struct.unpack('<qq', entry[4:20])
                return chunk[offset:offset + size]
        sys.exit('the VST3 chunk has no component state')
    # The VST2 face's chunk: the sizes of the component's and the controller's archives, then both.
    component, controller = struct.unpack('<QQ', chunk[:16])
    if 16 + component + controller != len(chunk):
        sys.exit('the VST2 chunk is not two archives')
    return chunk[16:16 + component]


def pairs(archive):
    # After the header: "N" pairs count, then "len NAME value" triples; names are the code names.
    text = archive.decode('latin1')
    values = {}
    for match in re.finditer(r'(?:^| )(\d+) ([A-Za-z_][A-Za-z0-9_]*) (-?[0-9.]+(?:e-?\d+)?)(?= |$)', text):
        length, name, value = match.groups()
        if int(length) == len(name):
            values[name] = float(value)
    return values


def state_values(session):
    element = face(instance(ET.parse(session)))
    chunk = element.find('chunk')
    if chunk is None or not (chunk.text or '').strip():
        sys.exit('the instance saved no chunk')
    return pairs(archive_of(base64.b64decode(chunk.text)))


def display_names(bundle):
    names = {}
    for param in ET.parse(bundle + '/Contents/Resources/Tarsel3.xml').iter('param'):
        if param.get('display_name'):
            names[param.get('display_name')] = param.get('name')
    return names


def host_values(session, bundle):
    processor = instance(ET.parse(session))
    codes = display_names(bundle)
    # Ardour keeps a control per parameter, named as the instrument names it, with the value it
    # would give the instance back.
    values = {}
    for control in processor.iter('Controllable'):
        name = control.get('name')
        if control.get('parameter') is not None and name in codes and control.get('value') is not None:
            values[codes[name]] = float(control.get('value'))
    return values


def region(path, x, y, w, h):
    # The screenshots of scripts/x11-screenshot.py: 8-bit RGB, every row unfiltered.
    data = open(path, 'rb').read()
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        size = struct.unpack('>I', data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + size]
        pos += 12 + size
        if kind == b'IHDR':
            width = struct.unpack('>I', body[:4])[0]
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    return [raw[row * stride + 1 + x * 3:row * stride + 1 + (x + w) * 3] for row in range(y, y + h)]


def main():
    command = sys.argv[1]
    if command == 'values':
        for name, value in sorted(state_values(sys.argv[2]).items()):
            print(f'{name} {value:.6f}')
    elif command == 'host':
        state = state_values(sys.argv[2])
        host = host_values(sys.argv[2], sys.argv[3])
        compared = [name for name in host if name in state]
        wrong = [name for name in compared if abs(host[name] - state[name]) > 1e-4]
        for name in wrong[:20]:
            print(f'  {name}: host {host[name]:.6f}, state {state[name]:.6f}')
        print(f'{len(wrong)} of {len(compared)}')
    elif command == 'compare':
        def read(path):
            return dict(line.split() for line in open(path) if line.strip())
        a, b = read(sys.argv[2]), read(sys.argv[3])
        differ = sorted(name for name in set(a) | set(b) if a.get(name) != b.get(name))
        for name in differ[:20]:
            print(f'  {name}: {a.get(name, "-")} -> {b.get(name, "-")}')
        print(f'{len(differ)} of {len(set(a) | set(b))}')
    elif command == 'chunk':
        session, preset, out = sys.argv[2:5]
        tree = ET.parse(session)
        element = face(instance(tree)).find('chunk')
        data = open(preset, 'rb').read()
        old = base64.b64decode(element.text)
        # The preset's archive as the component's and the controller's state, as the instrument
        # saves its own.
        if old.startswith(b'VST3'):
            header = old[:40]
            comp, cont = 48, 48 + len(data)
            listing = b'List' + struct.pack('<i', 2) + b'Comp' + struct.pack('<qq', comp, len(data)) + \
                b'Cont' + struct.pack('<qq', cont, len(data))
            new = header + struct.pack('<q', cont + len(data)) + data + data + listing
        else:
            new = struct.pack('<QQ', len(data), len(data)) + data + data
        element.text = base64.b64encode(new).decode()
        tree.write(out, encoding='UTF-8', xml_declaration=True)
    elif command == 'brightness':
        rows = region(sys.argv[2], *map(int, sys.argv[3:7]))
        print(round(sum(sum(row) for row in rows) / sum(len(row) for row in rows), 1))
    elif command == 'difference':
        box = list(map(int, sys.argv[4:8]))
        a, b = region(sys.argv[2], *box), region(sys.argv[3], *box)
        total = sum(abs(p - q) for ra, rb in zip(a, b) for p, q in zip(ra, rb))
        print(round(total / sum(len(row) for row in a), 1))
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
