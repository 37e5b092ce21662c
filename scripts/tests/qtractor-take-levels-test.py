#!/usr/bin/env python3
"""How the Qtractor takes measure a note: over its whole sound, so that a note the host starts a few
milliseconds early or late keeps its level while a note the instrument plays louder does not, and a
note far from where the clip places it is refused rather than measured in the wrong window; and over
several plays, each note's power averaged, so that the free phase a note starts at does not decide."""
import math
import random
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

STATE = Path(__file__).resolve().parent.parent / "qtractor-take-state.py"
RATE = 48000
# The clip's notes (start s, length s) and a pitch for each: a decaying ramp, as a plucked bass.
NOTES = [(0.5, 1.0, 65.0), (2.0, 1.0, 98.0), (3.5, 0.5, 131.0)]


def write_take(path, shifts_ms, gains_db=(0.0, 0.0, 0.0)):
    """A take whose sound starts 0.8 s in; each note moved by its shift, scaled by its gain."""
    samples = [0.0] * (RATE * 6)
    noise = random.Random(7)
    for (start, length, pitch), shift, gain in zip(NOTES, shifts_ms, gains_db):
        first = round((0.8 + start - NOTES[0][0] + shift / 1000.0) * RATE)
        phase = noise.random()
        scale = 0.3 * 10 ** (gain / 20)
        for i in range(round((length + 0.3) * RATE)):
            t = i / RATE
            envelope = math.exp(-3 * t) * (1.0 if t < length else math.exp(-60 * (t - length)))
            samples[first + i] += scale * envelope * (((pitch * t + phase) % 1.0) * 2 - 1)
    with wave.open(str(path), "wb") as take:
        take.setnchannels(2)
        take.setsampwidth(3)
        take.setframerate(RATE)
        take.writeframes(b"".join(round(v * 8388607).to_bytes(3, "little", signed=True) * 2 for v in samples))


def measure(path):
    done = subprocess.run([sys.executable, str(STATE), "whole", str(path)], capture_output=True, text=True)
    return done.returncode, done.stdout.split(), done.stderr


class WholeNoteLevels(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = Path(self.folder.name)
        write_take(self.dir / "placed.wav", (0, 0, 0))
        code, self.placed, err = measure(self.dir / "placed.wav")
        self.assertEqual(code, 0, err)

    def tearDown(self):
        self.folder.cleanup()

    def test_notes_moved_or_louder(self):
        # (shifts ms, gains dB, the widest level change allowed or required, what the onsets read)
        cases = [
            ((0, 4, -5), (0, 0, 0), ("within", 0.02), ["0.0", "4.0", "-5.0"]),
            ((0, 0, 0), (0, 0.3, 0), ("beyond", 0.25), ["0.0", "0.0", "0.0"]),
            ((0, -3, 2), (-0.2, 0, 0), ("beyond", 0.15), ["0.0", "-3.0", "2.0"]),
        ]
        for shifts, gains, (how, bound), onsets in cases:
            with self.subTest(shifts=shifts, gains=gains):
                write_take(self.dir / "take.wav", shifts, gains)
                code, got, err = measure(self.dir / "take.wav")
                self.assertEqual(code, 0, err)
                widest = max(abs(float(got[i]) - float(self.placed[i])) for i in (1, 3, 5))
                if how == "within":
                    self.assertLessEqual(widest, bound, got)
                else:
                    self.assertGreater(widest, bound, got)
                # Where each note began, against the first, within the couple of milliseconds a
                # ramp's phase moves it.
                self.assertEqual(got[6], "onsets")
                for read, meant in zip(got[7:], onsets):
                    self.assertLessEqual(abs(float(read) - float(meant)), 2.5, got)

    def test_a_note_far_from_its_place_is_refused(self):
        write_take(self.dir / "late.wav", (0, 300, 0))
        code, _, err = measure(self.dir / "late.wav")
        self.assertNotEqual(code, 0)
        self.assertIn("not where the clip places them", err)


def mean(*listings):
    done = subprocess.run([sys.executable, str(STATE), "mean", *listings], capture_output=True, text=True)
    return done.returncode, done.stdout.split(), done.stderr


class MeanLevels(unittest.TestCase):
    def test_each_note_is_its_power_over_the_plays(self):
        # (the plays' listings, each note's mean and the widest spread of a note)
        cases = [
            (["C3 -14.5 G3 -17.9 C4 -12.2"], (-14.5, -17.9, -12.2), 0.0),
            (["C3 -14.5 G3 -17.9 C4 -12.2"] * 8, (-14.5, -17.9, -12.2), 0.0),
            # Power, not decibels, is averaged: -20 and -10 dB make -12.596, not -15.
            (["C3 -20 G3 -18 C4 -12", "C3 -10 G3 -18 C4 -12"], (-12.596, -18.0, -12.0), 10.0),
            # The spread is the widest of any note's, here G3's.
            (["C3 -14.48 G3 -17.79 C4 -12.16", "C3 -14.65 G3 -17.99 C4 -12.24", "C3 -14.55 G3 -17.85 C4 -12.20"],
             (-14.559, -17.876, -12.200), 0.2),
        ]
        for listings, means, spread in cases:
            with self.subTest(listings=listings):
                code, got, err = mean(*listings)
                self.assertEqual(code, 0, err)
                self.assertEqual(got[0:6:2], ["C3", "G3", "C4"])
                for read, meant in zip(got[1:6:2], means):
                    self.assertAlmostEqual(float(read), meant, delta=0.0015, msg=got)
                self.assertEqual(got[6], "spread")
                self.assertAlmostEqual(float(got[7]), spread, delta=0.0015, msg=got)

    def test_a_play_that_is_no_listing_of_the_clip_is_refused(self):
        for listings in (["C3 -14.5 G3 -17.9"], ["C3 -14.5 G3 -17.9 C4 -12.2", "G3 -14.5 C3 -17.9 C4 -12.2"]):
            with self.subTest(listings=listings):
                code, _, err = mean(*listings)
                self.assertNotEqual(code, 0)
                self.assertIn("not a listing of C3, G3, C4", err)


WALK_STATE = Path(__file__).resolve().parent.parent / "ardour-walk-state.py"
PLAYS, PERIOD, PLAY_RATE = 8, 5.0, 8000


def write_plays(path, gains_db=(0.0, 0.0, 0.0), first_play_db=0.0, first_note_at=0.5, silent=None):
    """A recording as Ardour's walk makes one (mono, 32-bit floats): the notes played PLAYS + 1
    times, PERIOD seconds apart, each play at phases of its own; each note scaled by its gain (the
    first play by first_play_db more); silent: (play from 1, note index) left out."""
    samples = [0.0] * round(((PLAYS + 1) * PERIOD + 1) * PLAY_RATE)
    noise = random.Random(11)
    for play in range(PLAYS + 1):
        for n, ((start, length, pitch), gain) in enumerate(zip(NOTES, gains_db)):
            if silent == (play + 1, n):
                continue
            first = round((first_note_at - NOTES[0][0] + start + play * PERIOD) * PLAY_RATE)
            phase = noise.random()
            scale = 0.3 * 10 ** ((gain + (first_play_db if play == 0 else 0.0)) / 20)
            for i in range(round((length + 0.3) * PLAY_RATE)):
                t = i / PLAY_RATE
                envelope = math.exp(-3 * t) * (1.0 if t < length else math.exp(-60 * (t - length)))
                samples[first + i] += scale * envelope * (((pitch * t + phase) % 1.0) * 2 - 1)
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 1, PLAY_RATE, PLAY_RATE * 4, 4, 32)
    Path(path).write_bytes(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
                           b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


class RestoreHeard(unittest.TestCase):
    """The walk's restore-heard judgement: two recordings of the notes, each note's power over its
    plays (the first left out), within 0.1 dB of each other or a failure naming how each note that is
    not sounds after the reopening; a recording whose notes are not where they are played is refused."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = Path(self.folder.name)
        write_plays(self.dir / "live.wav")

    def tearDown(self):
        self.folder.cleanup()

    def heard(self, **reopened):
        write_plays(self.dir / "reopened.wav", **reopened)
        return subprocess.run([sys.executable, str(WALK_STATE), "heard", str(self.dir / "live.wav"),
                               str(self.dir / "reopened.wav"), str(PLAYS), str(PERIOD)], capture_output=True, text=True)

    def test_each_note_is_judged_against_the_live_one(self):
        # (how the reopened recording differs, the verdict's start)
        cases = [
            ({}, "PASS within "),
            # The first play is left out: a single voice's first note glides from none.
            ({"first_play_db": 3.0}, "PASS within "),
            ({"gains_db": (0.0, 0.3, 0.0)}, "FAIL G3 plays 0.30 dB louder after the session was reopened ("),
            ({"gains_db": (-0.5, 0.05, -0.2)},
             "FAIL C3 plays 0.50 dB quieter after the session was reopened, C4 0.20 dB quieter ("),
        ]
        for reopened, verdict in cases:
            with self.subTest(reopened=reopened):
                done = self.heard(**reopened)
                self.assertEqual(done.returncode, 0, done.stderr)
                lines = done.stdout.splitlines()
                self.assertEqual([line.split()[0] for line in lines[:2]], ["live", "reopened"], done.stdout)
                self.assertTrue(lines[2].startswith(verdict), done.stdout)

    def test_a_recording_without_its_notes_in_place_is_refused(self):
        cases = [
            ({"silent": (4, 1)}, "G3 did not sound in play 4"),
            ({"first_note_at": 1.5}, "its first note begins 1.50 s in"),
        ]
        for reopened, said in cases:
            with self.subTest(reopened=reopened):
                done = self.heard(**reopened)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertIn(said, done.stderr)


if __name__ == "__main__":
    unittest.main()
