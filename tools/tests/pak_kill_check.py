#!/usr/bin/env python3
"""The archive tools never lose an archive: make_pak and the check tool's
build are stopped at random points of a rebuild (after a random number of bytes written, through the file
size limit, and by SIGKILL at a random instant), and after every stop the
archive must be byte-identical to the old one or to the finished new one.
Also: a missing source folder is an error that leaves the archive alone, and
a relative source folder is taken from the current directory.

usage: pak_kill_check.py <make_pak> <pak_check_tool>
"""
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

SEED = 20261216
LIMIT_KILLS = 24
INSTANT_KILLS = 12


def write_tree(root, rng, files):
    shutil.rmtree(root, ignore_errors=True)
    for i, size in enumerate(files):
        path = os.path.join(root, "sub%d" % (i % 3), "file%02d.bin" % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            # Half random, half repeated: some members compress, some do not.
            f.write(rng.randbytes(size // 2) + bytes([i]) * (size - size // 2))
        os.utime(path, (1700000000 + i, 1700000000 + i))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(cmd, cwd=None, limit=None):
    def child():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            preexec_fn=child, restore_signals=True)


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def main():
    make_pak, check_tool = sys.argv[1], sys.argv[2]
    rng = random.Random(SEED)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        target = os.path.join(tmp, "out", "Data")
        reference = os.path.join(tmp, "ref", "Data")

        write_tree(src, rng, [9000, 20000, 3000, 15000, 7000, 12000])
        if subprocess.run([make_pak, src, target], stdout=subprocess.DEVNULL).returncode != 0:
            fail("the first build failed")
        old = read(target + ".KVP")

        write_tree(src, rng, [11000, 18000, 5000, 16000, 9000, 14000, 4000])
        if subprocess.run([make_pak, src, reference], stdout=subprocess.DEVNULL).returncode != 0:
            fail("the reference build failed")
        new = read(reference + ".KVP")
        if new == old:
            fail("the two sources gave the same archive")

        # Limits a little past the archive's size let some builds finish.
        tools = ([make_pak], [check_tool, "build"])
        stops = [("limit", rng.randrange(0, len(new) + len(new) // 8)) for _ in range(LIMIT_KILLS)]
        stops += [("instant", rng.randrange(0, 20000)) for _ in range(INSTANT_KILLS)]
        completed = 0
        for i, (kind, value) in enumerate(stops):
            tool = tools[i % 2]
            with open(target + ".KVP", "wb") as f:
                f.write(old)
            if kind == "limit":
                p = run(tool + [src, target], limit=value)
                p.wait()
            else:
                p = run(tool + [src, target])
                for _ in range(value):
                    if p.poll() is not None:
                        break
                if p.poll() is None:
                    p.send_signal(signal.SIGKILL)
                p.wait()
            got = read(target + ".KVP")
            if got == new:
                completed += 1
            elif got != old:
                fail("%s: %s stop at %d left a damaged archive (%d bytes, exit %d)" %
                     (tool[-1], kind, value, len(got), p.returncode))
        print("%d stops: %d left the old archive, %d the finished new one" %
              (len(stops), len(stops) - completed, completed))

        # A source folder that does not exist: an error, the archive untouched.
        with open(target + ".KVP", "wb") as f:
            f.write(old)
        for tool in ([make_pak], [check_tool, "build"]):
            r = subprocess.run(tool + [os.path.join(tmp, "missing"), target], capture_output=True, text=True)
            if r.returncode == 0 or "Source folder not found" not in r.stderr:
                fail("%s with a missing folder: exit %d, %r" % (tool[-1], r.returncode, r.stderr))
            if read(target + ".KVP") != old:
                fail("%s with a missing folder changed the archive" % tool[-1])

        # A relative source folder is taken from the current directory.
        for tool in ([make_pak], [check_tool, "build"]):
            os.remove(target + ".KVP")
            r = subprocess.run(tool + ["src", "out/Data"], cwd=tmp, stdout=subprocess.DEVNULL)
            if r.returncode != 0 or read(target + ".KVP") != new:
                fail("%s with a relative folder did not build the archive" % tool[-1])
    print("ok")


main()
