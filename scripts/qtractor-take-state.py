#!/usr/bin/env python3
# What scripts/qtractor-take-check.sh writes for Qtractor and reads of what it recorded:
#   midi OUT.mid                  three notes at 120 bpm: C3 at 0.5 s for 1 s, G3 at 2 s for 1 s, C4 at
#                                 3.5 s for 0.5 s
#   session OUT.qtr MODULE X Y    a session named after its file: one MIDI track playing notes.mid (beside
#                                 it) into a fresh instance of the VST2 module, its editor placed at X Y
#   notes WAV [FROM]              the level (RMS, dB) of each note of a take, from FROM seconds into the
#                                 note (0: its start) to its release, the notes placed from the take's first
#                                 sound (the first millisecond above -40 dB): "C3 dB G3 dB C4 dB"
#   whole WAV                     each note's whole sound, what the state decides of it: its level (RMS,
#                                 dB) over a window from 0.25 s before its start to 0.25 s before the next
#                                 note's (the last one's to 0.8 s after its release), so that where the
#                                 host's timing places the note and its release inside the window hardly
#                                 counts; then where each note began against the clip's timing (ms, the
#                                 first note at 0, to a couple of ms): "C3 dB G3 dB C4 dB onsets MS MS MS".
#                                 Refuses a take with a note more than 50 ms from its place or a window
#                                 whose edges are not 6 dB under it
#   mean LEVELS...                the notes' levels over several plays, each play a "notes" listing: each
#                                 note's mean power (dB), then how far its plays lay apart (the widest
#                                 spread of a note, dB): "C3 dB G3 dB C4 dB spread DB"
#   saved QTR                     what a saved session holds of the instance: "PARAMS values, chunk BYTES"
#   transport [STATE SECONDS [FRAMES]]
#                                 JACK's transport (of the server JACK_DEFAULT_SERVER names), which
#                                 Qtractor's follows: "STATE FRAME" (Stopped, Rolling, Starting, ...);
#                                 with STATE, waits up to SECONDS until the transport is in it (and at
#                                 most FRAMES from the start when given), failing with what it last read
import base64
import ctypes
import math
import struct
import sys
import time
import wave
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

# (start s, length s, MIDI note) at 120 beats a minute, as the musician's clip plays them.
NOTES = [(0.5, 1.0, 48, 'C3'), (2.0, 1.0, 55, 'G3'), (3.5, 0.5, 60, 'C4')]
TICKS_PER_BEAT = 480


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(path):
    events = []
    for start, length, note, _ in NOTES:
        events.append((round(start * 2 * TICKS_PER_BEAT), 0x90, note, 100))
        events.append((round((start + length) * 2 * TICKS_PER_BEAT), 0x80, note, 0))
    events.sort()
    track = b'\x00\xff\x51\x03\x07\xa1\x20'  # 500000 us a beat
    now = 0
    for tick, status, note, velocity in events:
        track += vlq(tick - now) + bytes([status, note, velocity])
        now = tick
    track += vlq(TICKS_PER_BEAT) + b'\xff\x2f\x00'
    Path(path).write_bytes(b'MThd' + struct.pack('>IHHH', 6, 0, 1, TICKS_PER_BEAT) + b'MTrk' +
                           struct.pack('>I', len(track)) + track)


SESSION = '''<!DOCTYPE qtractorSession>
<session version="Qtractor 0.9.31" name="{name}">
 <properties>
  <directory>{directory}</directory>
  <description/>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <state>
  <loop-start>0</loop-start>
  <loop-end>0</loop-end>
  <punch-in>0</punch-in>
  <punch-out>0</punch-out>
 </state>
 <files>
  <audio-list/>
  <midi-list>
   <file name="notes.mid">notes.mid</file>
  </midi-list>
 </files>
 <devices>
  <audio-engine>
   <audio-control>
    <transport-mode>duplex</transport-mode>
    <timebase>1</timebase>
   </audio-control>
   <audio-bus mode="duplex" name="Master">
    <monitor>0</monitor>
    <channels>2</channels>
    <auto-connect>1</auto-connect>
    <input-gain>1</input-gain>
    <input-panning>0</input-panning>
    <input-controllers/>
    <input-plugins/>
    <input-connects/>
    <output-gain>1</output-gain>
    <output-panning>0</output-panning>
    <output-controllers/>
    <output-plugins/>
    <output-connects/>
   </audio-bus>
  </audio-engine>
  <midi-engine>
   <midi-control>
    <mmc-mode>duplex</mmc-mode>
    <mmc-device>127</mmc-device>
    <spp-mode>duplex</spp-mode>
    <clock-mode>none</clock-mode>
   </midi-control>
   <midi-bus mode="duplex" name="Master">
    <monitor>0</monitor>
    <input-gain>1</input-gain>
    <input-panning>0</input-panning>
    <input-controllers/>
    <input-plugins>
     <audio-output-bus>0</audio-output-bus>
     <audio-output-auto-connect>1</audio-output-auto-connect>
    </input-plugins>
    <input-connects/>
    <output-gain>1</output-gain>
    <output-panning>0</output-panning>
    <output-controllers/>
    <output-plugins>
     <audio-output-bus>0</audio-output-bus>
     <audio-output-auto-connect>1</audio-output-auto-connect>
    </output-plugins>
    <output-connects/>
   </midi-bus>
  </midi-engine>
 </devices>
 <tracks>
  <track type="midi" name="notes">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
    <midi-omni>0</midi-omni>
    <midi-channel>0</midi-channel>
    <midi-bank-sel-method>0</midi-bank-sel-method>
    <midi-drums>0</midi-drums>
   </properties>
   <state>
    <mute>0</mute>
    <solo>0</solo>
    <record>0</record>
    <monitor>0</monitor>
    <gain>1</gain>
    <panning>0</panning>
   </state>
   <controllers/>
   <clips>
    <clip name="notes">
     <properties>
      <name>notes</name>
      <start>0</start>
      <offset>0</offset>
      <length>192000</length>
      <gain>1</gain>
      <panning>0</panning>
     </properties>
     <midi-clip>
      <filename>notes.mid</filename>
      <track-channel>0</track-channel>
      <revision>0</revision>
     </midi-clip>
    </clip>
   </clips>
   <plugins>
    <plugin type="VST2">
     <filename>{module}</filename>
     <index>0</index>
     <label>Tarsel3</label>
     <preset></preset>
     <direct-access-param>-1</direct-access-param>
     <activated>1</activated>
     <configs/>
     <params/>
     <controllers/>
     <editor-pos>{x},{y}</editor-pos>
     <form-pos>0,0</form-pos>
    </plugin>
    <audio-output-bus>0</audio-output-bus>
    <audio-output-auto-connect>1</audio-output-auto-connect>
   </plugins>
  </track>
 </tracks>
</session>
'''


def write_session(path, module, x, y):
    target = Path(path).resolve()
    target.write_text(SESSION.format(name=target.stem, directory=target.parent, module=module, x=x, y=y))


def read_take(path):
    if wave_format(path) == 3:
        return read_float_take(path)
    with wave.open(path) as take:
        frames, channels, width, rate = take.getnframes(), take.getnchannels(), take.getsampwidth(), take.getframerate()
        data = take.readframes(frames)
    if width == 2:
        left = [v / 32768.0 for v in struct.unpack('<%dh' % (frames * channels), data)[::channels]]
    elif width == 3:
        left = []
        for i in range(frames):
            b = data[i * 3 * channels: i * 3 * channels + 3]
            left.append(int.from_bytes(b, 'little', signed=True) / 8388608.0)
    elif width == 4:
        left = [v / 2147483648.0 for v in struct.unpack('<%di' % (frames * channels), data)[::channels]]
    else:
        sys.exit('%s: %d-byte samples' % (path, width))
    return left, rate


def wave_chunks(path):
    data = Path(path).read_bytes()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        sys.exit('%s: not a WAV file' % path)
    chunks, pos = {}, 12
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        chunks.setdefault(kind, data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    if b'fmt ' not in chunks or b'data' not in chunks:
        sys.exit('%s: a WAV file without its format or its samples' % path)
    return chunks


def wave_format(path):
    """The file's sample format: 1 integers, 3 floats (an extensible file's sub-format)."""
    fmt = wave_chunks(path)[b'fmt ']
    tag = struct.unpack('<H', fmt[:2])[0]
    return struct.unpack('<H', fmt[24:26])[0] if tag == 0xFFFE and len(fmt) >= 26 else tag


def read_float_take(path):
    """A take of 32-bit floats, as Ardour records them: its first channel and rate."""
    chunks = wave_chunks(path)
    channels, rate, _, _, width = struct.unpack('<HIIHH', chunks[b'fmt '][2:16])
    if width != 32:
        sys.exit('%s: %d-bit float samples' % (path, width))
    data = chunks[b'data']
    values = struct.unpack('<%df' % (len(data) // 4), data[:len(data) // 4 * 4])
    return list(values[::channels]), rate


def rms(part):
    return math.sqrt(sum(v * v for v in part) / len(part)) if part else 0.0


def db(level):
    return 20 * math.log10(max(level, 1e-9))


def first_sound(left, rate, begin=0, end=None):
    """The first millisecond from begin whose level is above -40 dB (a lone sample above it, a click
    as the transport starts, does not count), or None."""
    width = rate // 1000
    end = len(left) - width if end is None else min(end, len(left) - width)
    return next((i for i in range(max(begin, 0), end, width) if rms(left[i:i + width]) > 0.01), None)


def steepest_rise(left, rate, around, reach):
    """Where the level rises most steeply within reach frames of around (a note's start, the
    previous note's tail still sounding): the millisecond whose level is furthest above that of 3 ms
    before. A ramp's phase moves it by a couple of milliseconds."""
    width = rate // 1000
    begin = max(around - reach, 3 * width)
    end = min(around + reach, len(left) - width)
    levels = {i: db(rms(left[i:i + width])) for i in range(begin - 3 * width, end, width)}
    return max(range(begin, end, width), key=lambda i: levels[i] - levels[i - 3 * width])


def take_onset(path):
    left, rate = read_take(path)
    onset = first_sound(left, rate)
    if onset is None:
        sys.exit('%s: silent' % path)
    return left, rate, onset


# A whole note's window: from this long before its start to as long before the next note's (the
# gaps between the clip's notes are 0.5 s, where the release falls by some 25 dB); the last one's to
# this long after its release.
WHOLE_BEFORE, LAST_AFTER = 0.25, 0.8
# How far under its window's level the first and last 20 ms of a window stay (dB): the note's
# loud part lies inside it.
QUIET_EDGE_DB = 6.0
# How far from where the clip places it a note may begin (s), and how far that is looked for.
ONSET_TOLERANCE, ONSET_REACH = 0.05, 0.2


def whole_levels(path):
    left, rate, onset = take_onset(path)
    first = NOTES[0][0]
    words, onsets = [], []
    edge = round(0.02 * rate)
    for n, (start, length, _, name) in enumerate(NOTES):
        end = NOTES[n + 1][0] - WHOLE_BEFORE if n + 1 < len(NOTES) else start + length + LAST_AFTER
        a = onset + round((start - first - WHOLE_BEFORE) * rate)
        b = onset + round((end - first) * rate)
        part = left[max(a, 0):b]
        if a < 0 or len(part) < (b - a):
            sys.exit('%s: the take does not hold the whole of %s' % (path, name))
        level = db(rms(part))
        for where, edge_part in (('start', part[:edge]), ('end', part[-edge:])):
            if db(rms(edge_part)) > level - QUIET_EDGE_DB:
                sys.exit('%s: %.1f dB at the %s of the window of %s (%.1f dB): the notes are not where the clip places them'
                         % (path, db(rms(edge_part)), where, name, level))
        words += [name, '%.3f' % level]
        expected = onset + round((start - first) * rate)
        began = steepest_rise(left, rate, expected, round(ONSET_REACH * rate))
        if abs(began - expected) > ONSET_TOLERANCE * rate:
            sys.exit('%s: %s begins %.0f ms from where the clip places it: the notes are not where the clip places them'
                     % (path, name, (began - expected) * 1000.0 / rate))
        onsets.append((began - expected) * 1000.0 / rate)
    return ' '.join(words + ['onsets'] + ['%.1f' % (ms - onsets[0]) for ms in onsets])


def note_levels(path, into=0.0):
    left, rate, onset = take_onset(path)
    return levels_from(left, rate, onset, into, path)


def levels_from(left, rate, onset, into, what):
    """The notes' levels of samples whose first note starts at onset (a frame), as note_levels."""
    first = NOTES[0][0]
    words = []
    for start, length, _, name in NOTES:
        # The note's sounding part, up to its release (the release itself is left out).
        a = onset + round((start - first + into) * rate)
        b = onset + round((start - first + length) * rate)
        part = left[a:b]
        if len(part) < (b - a):
            sys.exit('%s: the take ends before %s' % (what, name))
        words += [name, '%.3f' % db(rms(part))]
    return ' '.join(words)


def mean_levels(listings):
    """Each note's power averaged over the plays: a note starts at a free oscillator phase, which
    moves a single play's level by tenths of a dB (see qtractor-take-check.sh)."""
    plays = [listing.split() for listing in listings]
    names = [name for _, _, _, name in NOTES]
    for words in plays:
        if words[0:6:2] != names:
            sys.exit('not a listing of %s: %s' % (', '.join(names), ' '.join(words)))
    words, spread = [], 0.0
    for n, name in enumerate(names):
        levels = [float(play[2 * n + 1]) for play in plays]
        words += [name, '%.3f' % (10 * math.log10(sum(10 ** (level / 10) for level in levels) / len(levels)))]
        spread = max(spread, max(levels) - min(levels))
    return ' '.join(words + ['spread', '%.3f' % spread])


def saved(path):
    for plugin in ET.parse(path).getroot().iter('plugin'):
        if plugin.findtext('label') == 'Tarsel3':
            params = plugin.findall('params/param')
            chunk = plugin.find("configs/config[@key='chunk']")
            # Qtractor keeps the chunk as Qt compresses it: its length (4 bytes, big-endian), then zlib.
            packed = base64.b64decode(''.join((chunk.text or '').split())) if chunk is not None else b''
            size = len(zlib.decompress(packed[4:])) if len(packed) > 4 else 0
            return '%d values, chunk %d bytes' % (len(params), size)
    sys.exit('%s holds no Tarsel3' % path)


TRANSPORT_STATES = {0: 'Stopped', 1: 'Rolling', 2: 'Looping', 3: 'Starting', 4: 'NetStarting'}
# jack_position_t begins with two 64-bit fields and the frame rate; the frame follows.
POSITION_FRAME_OFFSET = 20


def transport(args):
    """Reads JACK's transport through a client of its own that joins no graph (it is never
    activated): Qtractor and the capture are not disturbed."""
    try:
        jack = ctypes.CDLL('libjack.so.0')
    except OSError as error:
        sys.exit('no JACK library: %s' % error)
    jack.jack_client_open.restype = ctypes.c_void_p
    jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    jack.jack_transport_query.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    jack.jack_client_close.argtypes = [ctypes.c_void_p]
    no_start_server = 0x01
    status = ctypes.c_int(0)
    client = jack.jack_client_open(b'take-transport', no_start_server, ctypes.byref(status))
    if not client:
        sys.exit('no JACK server to ask for its transport (status 0x%x)' % status.value)
    # Larger than any jack_position_t: only the frame is read from it.
    position = ctypes.create_string_buffer(1024)

    def read():
        state = jack.jack_transport_query(client, position)
        frame = int.from_bytes(position.raw[POSITION_FRAME_OFFSET:POSITION_FRAME_OFFSET + 4], 'little')
        return TRANSPORT_STATES.get(state, str(state)), frame

    try:
        state, frame = read()
        if not args:
            print(state, frame)
            return
        wanted, seconds = args[0], float(args[1])
        frames = int(args[2]) if len(args) > 2 else None
        deadline = time.monotonic() + seconds
        while not (state == wanted and (frames is None or frame <= frames)):
            if time.monotonic() >= deadline:
                sys.exit('%s %d' % (state, frame))
            time.sleep(0.01)
            state, frame = read()
        print(state, frame)
    finally:
        jack.jack_client_close(client)


def main(args):
    if len(args) == 2 and args[0] == 'midi':
        write_midi(args[1])
    elif len(args) == 5 and args[0] == 'session':
        write_session(args[1], args[2], args[3], args[4])
    elif len(args) in (2, 3) and args[0] == 'notes':
        print(note_levels(args[1], float(args[2]) if len(args) == 3 else 0.0))
    elif len(args) == 2 and args[0] == 'whole':
        print(whole_levels(args[1]))
    elif len(args) >= 2 and args[0] == 'mean':
        print(mean_levels(args[1:]))
    elif len(args) == 2 and args[0] == 'saved':
        print(saved(args[1]))
    elif len(args) in (1, 3, 4) and args[0] == 'transport':
        transport(args[1:])
    else:
        sys.exit(__doc__ if __doc__ else 'usage: see the head of this file')


if __name__ == '__main__':
    main(sys.argv[1:])
