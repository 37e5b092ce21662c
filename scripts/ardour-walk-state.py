#!/usr/bin/env python3
# Reads what an Ardour session holds of its Tarsel3 instance, for scripts/ardour-editor-check.sh:
#   values SESSION.ardour BUNDLE        the instrument's state (code name = value), one a line
#   host SESSION.ardour BUNDLE [LEAST]  host values that disagree with the state, and the count compared;
#                                       fewer than LEAST compared ends "short: COMPARED of LEAST compared"
#   compare A B                         the values that differ between two "values" listings
#   preset PRESET                       a preset file's values (code name = value), one a line
#   chunk SESSION.ardour PRESET OUT     writes a copy of the session whose instance holds the preset file
#   set SESSION.ardour NAME VALUE OUT   writes a copy of the session whose instance's state holds VALUE for NAME
#   brightness PNG X Y W H              the mean brightness (0-255) of a region of a screenshot
#   difference A.png B.png X Y W H      the mean difference (0-255) of a region of two screenshots
#   place GUI.xml TITLE                 where the editor's description puts a component (x y w h in the view)
#   tour-list BUNDLE                    the lines the Tours list shows, one a line (title, headers, tours)
#   lines PNG X Y W H                   the bands of rows of a region that hold text (top bottom left right)
#   marks PNG X Y W H RRGGBB            the bands of rows filled at least half with the colour (top bottom)
#   items PNG X Y W H RRGGBB...         the most boxes of those colours side by side on one row of a region
#   colours PNG X Y W H TOLERANCE RRGGBB...  per colour, how many pixels of a region are that near it
#   index DB                            what the presets' index holds: "bank NAME", "tag COLOUR NAME" for the
#                                       tags the browser shows, "preset NAME" in the browser's order, "type NAME",
#                                       "characteristic KIND NAME" (KIND: Styles, Genres, ...), "designer NAME"
#   count-boxes PNG X Y W H RRGGBB...   how many boxes (16 by 8 pixels or larger) of those colours a region shows
#   popup PNG X Y W H RRGGBB            the largest box of that colour, 200 by 80 pixels or larger (x y w h)
#   rows PNG X Y W H PITCH              how many rows of a list (PITCH pixels each, from the region's top) hold text
#   midi SESSION.ardour                 the MIDI assignments the instance's state keeps: "controller channel paramid"
#   changed A.png B.png X Y W H         the bounds (x y w h) of what differs between two screenshots in a region
#   boxes PNG X Y W H RRGGBB            the boxes (x y w h), 8 pixels or larger, of a colour (their text aside)
#   pitch WAV FROM TO                   the fundamental (Hz) and the level (RMS) of seconds FROM-TO of a file
#   heard LIVE.wav REOPENED.wav PLAYS PERIOD
#                                       two takes of the walk's notes (C3, G3, C4 as the Qtractor takes play
#                                       them, again every PERIOD seconds, PLAYS + 1 times from 0.5 s in; the
#                                       first play left out): each note's power over the plays from 0.25 s
#                                       into it to its release, a line a take ("live ..." and "reopened ...",
#                                       as qtractor-take-state.py's "mean"), then "PASS within DB dB" when
#                                       every note of the two is within 0.1 dB, else "FAIL" and how each
#                                       note that is not sounds after the reopening
#   overlaid A.png B.png GUI.xml PAGE VIEWX VIEWY [X Y W H]
#                                       the controls of a page (components bound to a parameter, not hidden)
#                                       drawn otherwise on B than on A (a mean difference over 4 on their
#                                       box), those under the box X Y W H of the view (a panel over the page)
#                                       aside: "SHOWN of TOTAL", then the titles of those shown, one a line
# A region X Y W H may also be one argument "X Y W H".
# "host" and "compare" end with "DIFFERING of COMPARED"; when nothing could be compared they end with
# "nothing compared" instead, which no caller takes for agreement; "host" given LEAST ends "short: ..."
# when fewer were compared (a face whose controls Ardour no longer names as the instrument does would
# otherwise pass on the few that still match).
# The state is the instance's chunk (base64, Ardour's <chunk>): for VST3 the SDK's preset container
# whose "Comp" entry is the instrument's archive; for VST2 the archive itself. The archive lists
# "length NAME value" pairs after its header.
import base64
import os
import re
import sqlite3
import struct
import sys
import wave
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


def archive_with(archive, name, value):
    """The archive with NAME's value written as VALUE; NAME must be in it."""
    key = f'{len(name)} {name} '.encode()
    pattern = re.compile(rb'(?:(?<= )|^)' + re.escape(key) + rb'-?[0-9.]+(?:[eE][-+]?\d+)?(?= |$)')
    found = pattern.search(archive)
    if found is None:
        sys.exit(f'the state holds no {name}')
    return archive[:found.start()] + key + value.encode() + archive[found.end():]


def with_value(chunk, name, value):
    """The chunk with NAME's value written as VALUE in each archive of it that holds NAME (one must)."""
    if f' {name} '.encode() not in chunk:
        sys.exit(f'the state holds no {name}')
    if chunk.startswith(b'VST3'):
        entries_at = struct.unpack('<q', chunk[40:48])[0]
        count = struct.unpack('<i', chunk[entries_at + 4:entries_at + 8])[0]
        entries, parts = [], []
        for i in range(count):
            entry = chunk[entries_at + 8 + i * 20:entries_at + 28 + i * 20]
            offset, size = struct.unpack('<qq', entry[4:20])
            data = chunk[offset:offset + size]
            parts.append(archive_with(data, name, value) if entry[:4] in (b'Comp', b'Cont') and
                         f' {name} '.encode() in data else data)
            entries.append(entry[:4])
        body, listing, at = b'', b'List' + struct.pack('<i', count), 48
        for kind, data in zip(entries, parts):
            listing += kind + struct.pack('<qq', at, len(data))
            body += data
            at += len(data)
        return chunk[:40] + struct.pack('<q', at) + body + listing
    component, controller = struct.unpack('<QQ', chunk[:16])
    archives = [chunk[16:16 + component], chunk[16 + component:16 + component + controller]]
    archives = [archive_with(a, name, value) if f' {name} '.encode() in a else a for a in archives]
    return struct.pack('<QQ', *map(len, archives)) + b''.join(archives)


def pairs(archive):
    # After the header: "N" pairs count, then "len NAME value" triples; names are the code names.
    text = archive.decode('latin1')
    values = {}
    for match in re.finditer(r'(?:^| )(\d+) ([A-Za-z_][A-Za-z0-9_]*) (-?[0-9.]+(?:[eE][-+]?\d+)?)(?= |$)', text):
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


def midi_assignments(session):
    # The MIDI configuration the state keeps after its name: "LENGTH TEXT", an XML text whose
    # <assignment controller=".." paramid=".." channel=".."/> are the controllers assigned.
    element = face(instance(ET.parse(session)))
    archive = archive_of(base64.b64decode(element.find('chunk').text)).decode('latin1')
    name = '__STATE__RESERVED__MIDICONFIG'
    match = re.search(rf' {len(name)} {name} (\d+) ', archive)
    if match is None:
        return []
    config = archive[match.end():match.end() + int(match.group(1))]
    found = []
    for attributes in re.findall(r'<assignment ([^>]*?)/?>', config):
        values = dict(re.findall(r'(\w+)="([^"]*)"', attributes))
        found.append((values.get('controller', '-'), values.get('channel', '-'), values.get('paramid', '-')))
    return found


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


def place(gui, title):
    # The description's positions are relative to the parent: the view's are their sums.
    tree = ET.parse(gui)
    parents = {child: parent for parent in tree.iter() for child in parent}
    for element in tree.iter():
        if element.get('title') == title:
            x, y = int(element.get('x', 0)), int(element.get('y', 0))
            parent = parents.get(element)
            while parent is not None:
                x, y = x + int(parent.get('x', 0)), y + int(parent.get('y', 0))
                parent = parents.get(parent)
            return x, y, int(element.get('w', 0)), int(element.get('h', 0))
    sys.exit(f'the editor\'s description has no {title}')


def tour_list(bundle):
    # The list shows its title, then per category (in the order the files come) its header and
    # its tours by their names less the leading number.
    folder = bundle + '/Contents/Resources/gui_xml/tutorials'
    categories = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.xml'):
            continue
        category = ET.parse(os.path.join(folder, name)).find('category')
        header = category.get('title') if category is not None else ''
        stem = name[:-4]
        shown = stem.split('_', 1)[1] if re.match(r'[+-]?\d', stem) and '_' in stem else stem
        categories.setdefault(header, []).append(shown)
    lines = ['Explore The Instrument']
    for header, tours in categories.items():
        lines += ([header] if header else []) + tours
    return lines


def controls(gui, page, covered=None):
    # The components of a page bound to a parameter, none of them or of their holders hidden, with
    # their boxes in the view; those touching the covered box left out.
    tree = ET.parse(gui)
    holder = next((e for e in tree.iter() if e.get('title') == page), None)
    if holder is None:
        sys.exit(f'the editor\'s description has no {page}')
    x0, y0, _, _ = place(gui, page)
    found = []

    def walk(element, x, y):
        for child in element:
            if child.get('hide') == '1':
                continue
            cx, cy = x + int(child.get('x', 0)), y + int(child.get('y', 0))
            w, h = int(child.get('w', 0)), int(child.get('h', 0))
            if child.get('param') and w >= 12 and h >= 12:
                if covered is None or not (cx < covered[0] + covered[2] and covered[0] < cx + w and
                                           cy < covered[1] + covered[3] and covered[1] < cy + h):
                    found.append((child.get('title', ''), cx, cy, w, h))
            walk(child, cx, cy)
    walk(holder, x0, y0)
    return found


def picture(path):
    # The whole screenshot once, for many regions of it: (rows of bytes, width).
    data = open(path, 'rb').read()
    width, height = struct.unpack('>II', data[16:24])
    return region(path, 0, 0, width, height), width


def pixels(path, x, y, w, h):
    return [[tuple(row[i:i + 3]) for i in range(0, len(row), 3)] for row in region(path, x, y, w, h)]


def near(pixel, colour, tolerance=12):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def bands(flags):
    # Runs of consecutive true rows as (first, last).
    runs, start = [], None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def most_common(rows):
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def ink_lines(path, x, y, w, h):
    # Text is drawn light on the editor's dark backgrounds (rows of a list may have backgrounds of
    # their own): ink is a pixel whose mean channel is over 130.
    rows = pixels(path, x, y, w, h)
    inked = [[i for i, p in enumerate(row) if sum(p) > 390] for row in rows]
    result = []
    for top, bottom in bands([bool(row) for row in inked]):
        columns = [c for row in inked[top:bottom + 1] for c in row]
        result.append((y + top, y + bottom, x + min(columns), x + max(columns)))
    return result


def items(path, x, y, w, h, colours):
    # Boxes side by side on a row: runs of anything but the region's background, 8 pixels or
    # longer, mostly of the boxes' colours (their text breaks the colour, not the run).
    rows = pixels(path, x, y, w, h)
    background = most_common(rows)
    best = 0
    for row in rows:
        runs = bands([not near(p, background, 6) for p in row])
        boxes = [(first, last) for first, last in runs if last - first >= 7
                 and 2 * sum(any(near(p, c) for c in colours) for p in row[first:last + 1]) > last - first]
        best = max(best, len(boxes))
    return best


def filled_areas(path, x, y, w, h, colours):
    # The areas of a region filled with any of the colours, each one piece however its text breaks
    # it inside (runs of a row that touch runs of the row above are one area): their bounds, 16 by 8
    # pixels or larger. Unlike boxes, the region's most common colour may be the boxes' own.
    rows = pixels(path, x, y, w, h)
    parent = {}

    def root(key):
        while parent[key] != key:
            parent[key] = parent[parent[key]]
            key = parent[key]
        return key

    previous, bounds = [], {}
    for i, row in enumerate(rows):
        current = []
        for first, last in bands([any(near(p, c) for c in colours) for p in row]):
            key = (i, first)
            parent[key] = key
            bounds[key] = [first, i, last, i]
            for other_first, other_last, other in previous:
                if other_first <= last and first <= other_last:
                    a, b = root(other), root(key)
                    if a != b:
                        parent[b] = a
                        ka, kb = bounds[a], bounds.pop(b)
                        bounds[a] = [min(ka[0], kb[0]), min(ka[1], kb[1]), max(ka[2], kb[2]), max(ka[3], kb[3])]
            top = root(key)
            if top != key and key in bounds:
                kb, ka = bounds.pop(key), bounds[top]
                bounds[top] = [min(ka[0], kb[0]), min(ka[1], kb[1]), max(ka[2], kb[2]), max(ka[3], kb[3])]
            current.append((first, last, key))
        previous = current
    found = []
    for key, (left, top, right, bottom) in bounds.items():
        if root(key) == key and right - left >= 15 and bottom - top >= 7:
            found.append((x + left, y + top, right - left + 1, bottom - top + 1))
    return sorted(found, key=lambda b: (b[1], b[0]))


def boxes(path, x, y, w, h, colour):
    # Each row's runs mostly of the colour, stacked: the same run on rows that follow is one box.
    rows = pixels(path, x, y, w, h)
    background = most_common(rows)
    found, open_boxes = [], {}
    for i, row in enumerate(rows + [[]]):
        runs = set()
        for first, last in bands([not near(p, background, 6) for p in row]):
            if last - first >= 7 and 2 * sum(near(p, colour) for p in row[first:last + 1]) > last - first:
                runs.add((first, last))
        for run in list(open_boxes):
            if run not in runs:
                top = open_boxes.pop(run)
                if i - top >= 8:
                    found.append((x + run[0], y + top, run[1] - run[0] + 1, i - top))
        for run in runs:
            open_boxes.setdefault(run, i)
    return found


def pitch(path, start, end):
    # The autocorrelation's first peak near its highest between 40 Hz and 2 kHz, refined by a
    # parabola through its neighbours; the level is the part's RMS.
    with wave.open(path) as audio:
        rate, channels, width = audio.getframerate(), audio.getnchannels(), audio.getsampwidth()
        audio.setpos(int(start * rate))
        raw = audio.readframes(int((end - start) * rate))
    kind = {2: 'h', 4: 'i'}[width]
    values = struct.unpack(f'<{len(raw) // width}{kind}', raw)
    scale = float(1 << (8 * width - 1))
    part = [values[i] / scale for i in range(0, len(values), channels)]
    level = (sum(v * v for v in part) / max(len(part), 1)) ** 0.5
    part = part[:8192]
    mean = sum(part) / max(len(part), 1)
    part = [v - mean for v in part]
    low, high = rate // 2000, rate // 40
    if len(part) < 2 * high or level == 0.0:
        return 0.0, level
    r = {lag: sum(part[i] * part[i + lag] for i in range(len(part) - lag)) / (len(part) - lag)
         for lag in range(low - 1, high + 2)}
    best = max(range(low, high + 1), key=lambda lag: r[lag])
    first = next(lag for lag in range(low, high + 1)
                 if r[lag] > 0.9 * r[best] and r[lag] >= r[lag - 1] and r[lag] >= r[lag + 1])
    a, b, c = r[first - 1], r[first], r[first + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0.0
    return rate / (first + shift), level


def take_levels():
    """The Qtractor takes' own measure of a note (qtractor-take-state.py), which the walk's takes share."""
    import importlib.util
    spec = importlib.util.spec_from_file_location('take_levels', os.path.join(os.path.dirname(__file__),
                                                                              'qtractor-take-state.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# How far into a take its first note may begin (s): the walk's notes start 0.5 s into a roll, and
# the recording starts with the roll.
FIRST_NOTE_FROM, FIRST_NOTE_TO = 0.3, 0.8
# The level (dB) under which a note is taken for one that did not sound.
SILENT_DB = -60.0
# How far apart (dB) a note of the two takes may lie.
HEARD_WITHIN_DB = 0.1


def played(path, plays, period, levels):
    """A take's notes, each note's power over its plays (the first left out): the "mean" listing."""
    left, rate = levels.read_take(path)
    onset = levels.first_sound(left, rate)
    if onset is None:
        sys.exit(f'{path}: silent')
    if not FIRST_NOTE_FROM * rate <= onset <= FIRST_NOTE_TO * rate:
        sys.exit(f'{path}: its first note begins {onset / rate:.2f} s in, not about 0.5 s as the notes are played')
    listings = []
    for play in range(1, plays + 1):
        listing = levels.levels_from(left, rate, onset + round(play * period * rate), 0.25, f'{path}, play {play + 1}')
        words = listing.split()
        quiet = [words[i] for i in (0, 2, 4) if float(words[i + 1]) < SILENT_DB]
        if quiet:
            sys.exit(f'{path}: {", ".join(quiet)} did not sound in play {play + 1} ({listing})')
        listings.append(listing)
    return levels.mean_levels(listings)


def heard(live, reopened, plays, period):
    levels = take_levels()
    before, after = played(live, plays, period, levels), played(reopened, plays, period, levels)
    print('live', before)
    print('reopened', after)
    a, b = before.split(), after.split()
    apart, widest = [], 0.0
    for i in (1, 3, 5):
        change = float(b[i]) - float(a[i])
        widest = max(widest, abs(change))
        if abs(change) > HEARD_WITHIN_DB:
            apart.append((a[i - 1], f'{abs(change):.2f} dB {"louder" if change > 0 else "quieter"}'))
    if apart:
        said = [f'{apart[0][0]} plays {apart[0][1]} after the session was reopened'] + \
            [f'{note} {how}' for note, how in apart[1:]]
        print(f'FAIL {", ".join(said)} (each note within {HEARD_WITHIN_DB} dB of the live take passes)')
    else:
        print(f'PASS within {widest:.3f} dB')


def main():
    # A region may come as one word, "X Y W H", as the walk's shell passes it.
    sys.argv = [part for arg in sys.argv for part in (arg.split() if re.fullmatch(r'\d+ \d+ \d+ \d+', arg) else [arg])]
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
        least = int(sys.argv[4]) if len(sys.argv) > 4 else 1
        if not compared:
            print(f'  the session holds {len(host)} host values of the instrument, its state {len(state)} values')
            print('nothing compared')
        elif len(compared) < least:
            print(f'  the session holds {len(host)} host values of the instrument, its state {len(state)} values')
            print(f'short: {len(compared)} of {least} compared ({len(wrong)} differ)')
        else:
            print(f'{len(wrong)} of {len(compared)}')
    elif command == 'compare':
        def read(path):
            return dict(line.split() for line in open(path) if line.strip())
        a, b = read(sys.argv[2]), read(sys.argv[3])
        differ = sorted(name for name in set(a) | set(b) if a.get(name) != b.get(name))
        for name in differ[:20]:
            print(f'  {name}: {a.get(name, "-")} -> {b.get(name, "-")}')
        print(f'{len(differ)} of {len(set(a) | set(b))}' if a and b else 'nothing compared')
    elif command == 'preset':
        for name, value in sorted(pairs(open(sys.argv[2], 'rb').read()).items()):
            print(f'{name} {value:.6f}')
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
    elif command == 'set':
        session, name, value, out = sys.argv[2:6]
        tree = ET.parse(session)
        element = face(instance(tree)).find('chunk')
        element.text = base64.b64encode(with_value(base64.b64decode(element.text), name, value)).decode()
        tree.write(out, encoding='UTF-8', xml_declaration=True)
    elif command == 'brightness':
        rows = region(sys.argv[2], *map(int, sys.argv[3:7]))
        print(round(sum(sum(row) for row in rows) / sum(len(row) for row in rows), 1))
    elif command == 'difference':
        box = list(map(int, sys.argv[4:8]))
        a, b = region(sys.argv[2], *box), region(sys.argv[3], *box)
        total = sum(abs(p - q) for ra, rb in zip(a, b) for p, q in zip(ra, rb))
        print(round(total / sum(len(row) for row in a), 1))
    elif command == 'place':
        print(*place(sys.argv[2], sys.argv[3]))
    elif command == 'tour-list':
        print('\n'.join(tour_list(sys.argv[2])))
    elif command == 'lines':
        for line in ink_lines(sys.argv[2], *map(int, sys.argv[3:7])):
            print(*line)
    elif command == 'marks':
        box = list(map(int, sys.argv[3:7]))
        colour = rgb(sys.argv[7])
        rows = pixels(sys.argv[2], *box)
        for top, bottom in bands([2 * sum(near(p, colour) for p in row) >= len(row) for row in rows]):
            print(box[1] + top, box[1] + bottom)
    elif command == 'items':
        print(items(sys.argv[2], *map(int, sys.argv[3:7]), [rgb(c) for c in sys.argv[7:]]))
    elif command == 'colours':
        rows = pixels(sys.argv[2], *map(int, sys.argv[3:7]))
        tolerance = int(sys.argv[7])
        for colour in sys.argv[8:]:
            print(colour, sum(near(p, rgb(colour), tolerance) for row in rows for p in row))
    elif command == 'index':
        # Read only: the index belongs to the instrument, which may still hold it open.
        index = sqlite3.connect(f'file:{sys.argv[2]}?mode=ro', uri=True)
        for (name,) in index.execute('select name from Packs order by name'):
            print('bank', name)
        for colour, name in index.execute('select color, display_name from Tags_V2 where show_in_menu = 1 order by idx'):
            print('tag', colour, name)
        for (name,) in index.execute('select name from Preset_Id where hide_in_browser = 0 order by name collate nocase'):
            print('preset', name)
        for (name,) in index.execute('select name from Types_V2 order by name'):
            print('type', name)
        for kind, name in index.execute('select t.name, c.name from Characteristics c join Characteristics_Types t '
                                        'on c.type_key = t.key_id order by t.name, c.name'):
            print('characteristic', kind, name)
        for (name,) in index.execute('select name from Sound_Designers order by name'):
            print('designer', name)
    elif command == 'count-boxes':
        print(len(filled_areas(sys.argv[2], *map(int, sys.argv[3:7]), [rgb(c) for c in sys.argv[7:]])))
    elif command == 'popup':
        found = [b for b in filled_areas(sys.argv[2], *map(int, sys.argv[3:7]), [rgb(sys.argv[7])])
                 if b[2] >= 200 and b[3] >= 80]
        if found:
            print(*max(found, key=lambda b: b[2] * b[3]))
    elif command == 'rows':
        box, height = list(map(int, sys.argv[3:7])), int(sys.argv[7])
        print(len({(top - box[1]) // height for top, _, _, _ in ink_lines(sys.argv[2], *box)}))
    elif command == 'midi':
        for controller, channel, paramid in midi_assignments(sys.argv[2]):
            print(controller, channel, paramid)
    elif command == 'changed':
        box = list(map(int, sys.argv[4:8]))
        a, b = region(sys.argv[2], *box), region(sys.argv[3], *box)
        where = [(i, j // 3) for i, (ra, rb) in enumerate(zip(a, b)) if ra != rb for j in range(0, len(ra), 3)
                 if sum(abs(u - v) for u, v in zip(ra[j:j + 3], rb[j:j + 3])) > 30]
        if where:
            rows, columns = [i for i, _ in where], [j for _, j in where]
            print(box[0] + min(columns), box[1] + min(rows), max(columns) - min(columns) + 1, max(rows) - min(rows) + 1)
    elif command == 'boxes':
        for found in boxes(sys.argv[2], *map(int, sys.argv[3:7]), rgb(sys.argv[7])):
            print(*found)
    elif command == 'overlaid':
        a, b = picture(sys.argv[2])[0], picture(sys.argv[3])[0]
        view_x, view_y = int(sys.argv[6]), int(sys.argv[7])
        covered = tuple(map(int, sys.argv[8:12])) if len(sys.argv) > 8 else None
        listed = controls(sys.argv[4], sys.argv[5], covered)
        shown = []
        for title, x, y, w, h in listed:
            x, y = view_x + x, view_y + y
            total = sum(abs(p - q) for ra, rb in zip(a[y:y + h], b[y:y + h])
                        for p, q in zip(ra[3 * x:3 * (x + w)], rb[3 * x:3 * (x + w)]))
            if total / (w * h * 3) > 4:
                shown.append(title)
        print(f'{len(shown)} of {len(listed)}')
        for title in shown:
            print(title)
    elif command == 'heard':
        heard(sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))
    elif command == 'pitch':
        frequency, level = pitch(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
        print(f'{frequency:.2f} {level:.4f}')
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
