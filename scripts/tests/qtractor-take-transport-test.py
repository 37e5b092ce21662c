#!/usr/bin/env python3
"""How the Qtractor takes read JACK's transport, which Qtractor's follows: against a JACK server of the
test's own (the dummy backend), moved by jack_transport, the state and the frame read are the
server's, a wait for a state the transport is not in fails after its time naming what it read, and a
wait for the session's start refuses a transport stopped elsewhere. The take check trusts a play to
the instrument only when the transport played it; a misread transport would fail an instrument that
was sent no note, or take a play the host never made for the instrument's silence."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

STATE = Path(__file__).resolve().parent.parent / "qtractor-take-state.py"
SERVER = "take-transport-test-%d" % os.getpid()
ENV = dict(os.environ, JACK_DEFAULT_SERVER=SERVER)


def transport(*args):
    return subprocess.run([sys.executable, str(STATE), "transport", *args], env=ENV, capture_output=True,
                          text=True, timeout=60)


def move(command):
    """One command of jack_transport's (play, stop, locate FRAME), read from its input."""
    subprocess.run(["jack_transport"], input=command + "\n", env=ENV, capture_output=True, text=True,
                   timeout=60, check=False)


def read():
    answer = transport()
    state, frame = answer.stdout.split()
    return state, int(frame)


def wait_for(wanted, *bounds):
    answer = transport(wanted, "30", *bounds)
    if answer.returncode != 0:
        raise AssertionError("the transport never became %s %s: %s" % (wanted, bounds, answer.stderr))
    return answer.stdout.split()


def stop_at(frame):
    """The transport stopped at frame: a locate takes effect in a later cycle of the server's."""
    move("stop")
    wait_for("Stopped")
    move("locate %d" % frame)
    deadline = time.monotonic() + 30
    while read() != ("Stopped", frame):
        if time.monotonic() > deadline:
            raise AssertionError("the transport never stopped at %d: %s" % (frame, read()))
        time.sleep(0.05)


class JacksTransport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        cls.log = open(Path(cls.home.name) / "jack.log", "w")
        cls.server = subprocess.Popen(["jackd", "-n", SERVER, "-d", "dummy", "-r", "48000", "-p", "256"],
                                      stdout=cls.log, stderr=subprocess.STDOUT, env=ENV)
        deadline = time.monotonic() + 60
        while transport().returncode != 0:
            if cls.server.poll() is not None or time.monotonic() > deadline:
                cls.tearDownClass()
                raise unittest.SkipTest("no JACK server started here")
            time.sleep(0.1)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=60)
        cls.log.close()
        cls.home.cleanup()

    def setUp(self):
        stop_at(0)

    def test_a_wait_for_the_start_takes_only_a_transport_there(self):
        # (where it stopped, the bound, whether the wait is met)
        cases = [(96000, 96000, True), (96000, 0, False), (0, 0, True), (257, 256, False)]
        for frame, bound, met in cases:
            with self.subTest(frame=frame, bound=bound):
                stop_at(frame)
                answer = transport("Stopped", "0.3", str(bound))
                self.assertEqual(answer.returncode == 0, met, answer.stderr)
                self.assertIn("Stopped %d" % frame, answer.stdout if met else answer.stderr)

    def test_a_rolling_transport_is_read_rolling_and_moving_on(self):
        move("play")
        state, frame = wait_for("Rolling")
        self.assertEqual(state, "Rolling")
        # The dummy backend runs in real time: a later read is further on.
        deadline = time.monotonic() + 30
        while read()[1] <= int(frame):
            self.assertLess(time.monotonic(), deadline, "the rolling transport's frame never moved on")
            time.sleep(0.05)

    def test_a_wait_for_a_roll_fails_while_the_transport_stands(self):
        answer = transport("Rolling", "0.3")
        self.assertNotEqual(answer.returncode, 0)
        self.assertIn("Stopped 0", answer.stderr)

    def test_a_wait_for_a_stop_fails_while_the_transport_rolls(self):
        move("play")
        wait_for("Rolling")
        answer = transport("Stopped", "0.3")
        self.assertNotEqual(answer.returncode, 0)
        self.assertIn("Rolling", answer.stderr)


if __name__ == "__main__":
    if not (shutil.which("jackd") and shutil.which("jack_transport")):
        print("no jackd or jack_transport here: nothing to read")
        sys.exit(0)
    unittest.main()
