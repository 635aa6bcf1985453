#!/usr/bin/env python3
"""What a test run left behind: programs still running and named shared-memory objects.

  leftovers.py [--shm DIR] snapshot FILE   records the shared-memory objects that exist before the run
  leftovers.py [--shm DIR] check FILE      reports, ends and removes what the run left, and fails on it

DIR is the folder of the shared-memory objects, /dev/shm unless given (the script's own test gives
a folder of its own).

A program of the run is one whose environment carries VYN_TEST_SUITE with the value this
script sees, the build folder (scripts/test.sh sets it for ctest, and programs inherit it), or
one started from a test's own program folder (<build>/bin.<pid>). A shared-memory object of the run is one of
this user's platform objects (vyn.<uid>.*) that did not exist before it and that no running
process holds, so that a runtime the user runs beside the tests is never counted. The user's lock
of names (vyn.<uid>.names) is never counted nor removed: the first program that names an object
makes it and it stays for good, since every program of the user locks it around creating, opening
and removing named objects, and one made anew beside a removed one would not exclude its users.
"""
import argparse
import os
import re
import signal
import sys

# The user's lock of names, as platform/kernel/SharedSegment.cpp names it.
LOCK = "vyn.%d.names" % os.getuid()


def platform_objects(shm):
    prefix = "vyn.%d." % os.getuid()
    try:
        return {name for name in os.listdir(shm) if name.startswith(prefix) and name != LOCK}
    except OSError:
        return set()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def own_ancestors():
    pids, pid = set(), os.getpid()
    while pid > 1:
        pids.add(pid)
        stat = read("/proc/%d/stat" % pid).decode(errors="replace")
        pid = int(stat.rsplit(")", 1)[1].split()[1]) if ")" in stat else 0
    return pids


def processes():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            yield int(entry)


def programs_of_the_run(build):
    marker = b"VYN_TEST_SUITE=" + build.encode()
    own_folder = re.compile(re.escape(os.path.join(build, "bin")) + r"\.\d+/")
    skip = own_ancestors()
    for pid in processes():
        if pid in skip:
            continue
        environ = read("/proc/%d/environ" % pid).split(b"\0")
        try:
            exe = os.readlink("/proc/%d/exe" % pid)
        except OSError:
            exe = ""
        if marker in environ or own_folder.match(exe):
            command = read("/proc/%d/cmdline" % pid).replace(b"\0", b" ").decode(errors="replace").strip()
            yield pid, command or exe


def held_objects(shm):
    held = set()
    for pid in processes():
        for line in read("/proc/%d/maps" % pid).decode(errors="replace").splitlines():
            if shm + "/" in line:
                held.add(os.path.basename(line.split(shm + "/", 1)[1].split(" ")[0]))
        try:
            for fd in os.listdir("/proc/%d/fd" % pid):
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
                if target.startswith(shm + "/"):
                    held.add(os.path.basename(target.split(" ")[0]))
        except OSError:
            pass
    return held


def check(shm, snapshot):
    build = os.environ.get("VYN_TEST_SUITE", "")
    failed = False
    for pid, command in programs_of_the_run(build) if build else []:
        print("left running: %d %s" % (pid, command))
        failed = True
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    before = set(read(snapshot).decode().split())
    for name in sorted(platform_objects(shm) - before - held_objects(shm)):
        print("left in %s: %s" % (shm, name))
        failed = True
        try:
            os.unlink(os.path.join(shm, name))
        except OSError:
            pass
    return 1 if failed else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shm", default="/dev/shm")
    parser.add_argument("command", choices=("snapshot", "check"))
    parser.add_argument("file")
    arguments = parser.parse_args(argv[1:])
    shm = os.path.realpath(arguments.shm)
    if arguments.command == "snapshot":
        with open(arguments.file, "w") as f:
            f.write("\n".join(sorted(platform_objects(shm))))
        return 0
    return check(shm, arguments.file)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
