#!/usr/bin/env python3
"""The check of what a test run leaves behind, run against a folder of shared-memory objects and a
test-suite name of its own, so that it sees nothing of the machine's other programs and objects."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "leftovers.py")
PREFIX = "vyn.%d." % os.getuid()
LOCK = PREFIX + "names"


class LeftoversCheck(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.shm = os.path.realpath(folder.name)
        self.snapshot = os.path.join(self.shm, "snapshot")
        # The programs of this run carry the folder as their test suite: no other program does.
        self.environment = dict(os.environ, VYN_TEST_SUITE=self.shm)

    def run_script(self, command):
        return subprocess.run([sys.executable, SCRIPT, "--shm", self.shm, command, self.snapshot],
                              env=self.environment, capture_output=True, text=True, timeout=120)

    def make(self, name):
        with open(os.path.join(self.shm, name), "wb") as f:
            f.write(b"\0" * 16)

    def exists(self, name):
        return os.path.exists(os.path.join(self.shm, name))

    def start(self, environment, *arguments):
        process = subprocess.Popen((sys.executable, "-c") + arguments, env=environment, stdin=subprocess.PIPE)
        self.addCleanup(process.stdin.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def test_the_users_first_named_objects_pass_and_the_lock_of_names_stays(self):
        self.assertEqual(self.run_script("snapshot").returncode, 0)
        # A run on a machine where no program of the user ran before: its first program makes
        # the lock of names, and the objects it made and removed again are gone.
        self.make(LOCK)
        self.make(PREFIX + "map.gone")
        os.unlink(os.path.join(self.shm, PREFIX + "map.gone"))
        result = self.run_script("check")
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        self.assertTrue(self.exists(LOCK))

    def test_an_object_the_run_left_fails_and_is_removed(self):
        self.make(PREFIX + "map.before")
        self.assertEqual(self.run_script("snapshot").returncode, 0)
        self.make(LOCK)
        self.make(PREFIX + "map.left")
        self.make("other.object")
        result = self.run_script("check")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "left in %s: %smap.left\n" % (self.shm, PREFIX))
        self.assertFalse(self.exists(PREFIX + "map.left"))
        self.assertTrue(self.exists(PREFIX + "map.before"))
        self.assertTrue(self.exists("other.object"))
        self.assertTrue(self.exists(LOCK))

    def test_an_object_a_running_program_holds_is_not_counted(self):
        self.assertEqual(self.run_script("snapshot").returncode, 0)
        held = os.path.join(self.shm, PREFIX + "map.held")
        self.make(PREFIX + "map.held")
        # Not a program of the run: it holds the object as a runtime beside the tests would.
        beside = {name: value for name, value in os.environ.items() if name != "VYN_TEST_SUITE"}
        holder = self.start(beside, "import sys; f = open(sys.argv[1]); sys.stdin.read()", held)
        self.wait_until_held(holder, held)
        result = self.run_script("check")
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        self.assertTrue(self.exists(PREFIX + "map.held"))

    def test_a_program_of_the_run_left_running_fails_and_is_ended(self):
        self.assertEqual(self.run_script("snapshot").returncode, 0)
        left = self.start(self.environment, "import sys; sys.stdin.read()")
        result = self.run_script("check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("left running: %d " % left.pid, result.stdout)
        self.assertEqual(left.wait(timeout=120), -9)

    def wait_until_held(self, holder, path):
        # The holder has opened the object once one of its descriptors names it.
        while holder.poll() is None:
            for fd in os.listdir("/proc/%d/fd" % holder.pid):
                try:
                    if os.readlink("/proc/%d/fd/%s" % (holder.pid, fd)) == path:
                        return
                except OSError:
                    pass
            time.sleep(0.01)
        self.fail("the holder ended before it opened %s" % path)


if __name__ == "__main__":
    unittest.main()
