#!/usr/bin/env python3
"""What a test run left behind: programs still running and named shared-memory objects.

  leftovers.py snapshot FILE    records the shared-memory objects that exist before the run
  leftovers.py check FILE       reports, ends and removes what the run left, and fails on it

A program of the run is one whose environment carries VYN_TEST_SUITE with the value this
script sees, the build folder (scripts/test.sh sets it for ctest, and programs inherit it), or
one started from a test's own program folder (<build>/bin.<pid>). A shared-memory object of the run is one of
this user's platform objects (vyn.<uid>.*) that did not exist before it and that no running
process holds, so that a runtime the user runs beside the tests is never counted.
"""
import os
import re
import signal
import sys

SHM = "/dev/shm"


def platform_objects():
    prefix = "vyn.%d." % os.getuid()
    try:
        return {name for name in os.listdir(SHM) if name.startswith(prefix)}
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


def held_objects():
    held = set()
    for pid in processes():
        for line in read("/proc/%d/maps" % pid).decode(errors="replace").splitlines():
            if SHM + "/" in line:
                held.add(os.path.basename(line.split(SHM + "/", 1)[1].split(" ")[0]))
        try:
            for fd in os.listdir("/proc/%d/fd" % pid):
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
                if target.startswith(SHM + "/"):
                    held.add(os.path.basename(target.split(" ")[0]))
        except OSError:
            pass
    return held


def check(snapshot):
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
    for name in sorted(platform_objects() - before - held_objects()):
        print("left in %s: %s" % (SHM, name))
        failed = True
        try:
            os.unlink(os.path.join(SHM, name))
        except OSError:
            pass
    return 1 if failed else 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("snapshot", "check"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if argv[1] == "snapshot":
        with open(argv[2], "w") as f:
            f.write("\n".join(sorted(platform_objects())))
        return 0
    return check(argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
