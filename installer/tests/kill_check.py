#!/usr/bin/env python3
"""An install killed at any moment leaves every file it writes either as it
was or complete: Setup runs unattended and is stopped by SIGKILL at random
instants (fixed seed), on a fresh folder and on a folder holding the previous
version, and after every stop each file below the prefix must be byte for
byte the old one, the finished new one, or absent where there was none.
Part files (<name>.part) of the write that was cut short may stay beside.

usage: kill_check.py <make_payload> <Setup> <tools folder>
"""
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

SEED = 20261219
KILLS = 30  # of each kind: fresh installs and re-installs
PART = ".part"


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def build(make_payload, setup, tools, work, name, rng):
    """A setup whose payload carries a program, a data file and a text,
    with contents of its own, and builds an uninstaller."""
    base = os.path.join(work, name)
    files = os.path.join(base, "files")
    os.makedirs(files)
    contents = {
        "KorvFull": b"\x7fELF" + rng.randbytes(4 << 20),
        "data.bin": rng.randbytes(1 << 20),
        "readme.txt": ("version %s\n" % name).encode(),
    }
    for rel, content in contents.items():
        with open(os.path.join(files, rel), "wb") as f:
            f.write(content)
    script = os.path.join(base, "script.txt")
    with open(script, "w") as f:
        # The title differs, so that the uninstallers differ too.
        f.write("name Korv-%s\noutfile Setup\ninstalldir $PROGRAMFILES\\Korv\\\nprefix Korv\n" % name +
                "uninstallpages uninstall\nfile files\n"
                "createshortcut $SMPROGRAMS\\Korv\\Korv.lnk $INSTDIR\\KorvFull \"\"\n")
    out = os.path.join(base, "Setup")
    r = subprocess.run([make_payload, "--out", out, "--program", setup, "--script", script, "--tools", tools],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("make_payload: " + r.stdout + r.stderr)
    return out


def snapshot(root):
    """Every file below root: its bytes and whether it may be run."""
    out = {}
    for base, _, names in os.walk(root):
        for n in names:
            p = os.path.join(base, n)
            with open(p, "rb") as f:
                out[os.path.relpath(p, root)] = (f.read(), bool(os.stat(p).st_mode & stat.S_IXUSR))
    return out


class Trial:
    def __init__(self, work, setup):
        self.work, self.setup = work, setup
        self.prefix = os.path.join(work, "prefix")
        self.env = dict(os.environ, KORV_HEADLESS="1", SDL_VIDEODRIVER="dummy",
                        XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                        HOME=os.path.join(work, "home"), TMPDIR=os.path.join(work, "tmp"))

    def reset(self, state):
        for d in ("prefix", "config", "data", "home", "tmp"):
            shutil.rmtree(os.path.join(self.work, d), ignore_errors=True)
            os.makedirs(os.path.join(self.work, d))
        for rel, (content, runnable) in state.items():
            p = os.path.join(self.prefix, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as f:
                f.write(content)
            os.chmod(p, 0o755 if runnable else 0o644)

    def start(self, program):
        return subprocess.Popen([program, "--prefix", self.prefix], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def complete(self, program):
        t0 = time.monotonic()
        if self.start(program).wait(timeout=120) != 0:
            fail(program + " failed")
        return time.monotonic() - t0, snapshot(self.prefix)


def main():
    make_payload, setup, tools = sys.argv[1:4]
    rng = random.Random(SEED)
    with tempfile.TemporaryDirectory(prefix="korv_kill_check_") as work:
        old_setup = build(make_payload, setup, tools, work, "old", rng)
        new_setup = build(make_payload, setup, tools, work, "new", rng)
        trial = Trial(work, new_setup)
        trial.reset({})
        _, old = trial.complete(old_setup)
        trial.reset({})
        fresh_time, fresh = trial.complete(new_setup)
        trial.reset(old)
        _, over = trial.complete(new_setup)
        for must in ("Korv/KorvFull", "Korv/Korv_Uninstall.exe", "Korv/Korv_install.log"):
            if must not in fresh or old.get(must) == over.get(must):
                fail("the reference installs do not differ in " + must)

        cut = {}
        for kind, before, after in (("fresh", {}, fresh), ("re-install", old, over)):
            # Every stop is checked; on a slow or loaded machine (a sanitizer
            # build spends most of a run starting) more stops are made until
            # half of them fell inside the writing, up to four times as many.
            # The stops also close in on the writing: a stop that found the
            # run complete lowers the latest instant tried, one that found it
            # untouched raises the earliest, each with a margin, since one run
            # is not as long as the next.
            cut_here = 0
            earliest, latest = 0.0, fresh_time * 1.2
            for attempt in range(4 * KILLS):
                if attempt >= KILLS and cut_here >= KILLS // 2:
                    break
                trial.reset(before)
                p = trial.start(new_setup)
                lo, hi = earliest * 0.9, latest * 1.1
                if lo >= hi:
                    lo, hi = 0.0, fresh_time * 1.2
                delay = rng.uniform(lo, hi)
                time.sleep(delay)
                p.send_signal(signal.SIGKILL)
                p.wait()
                now = snapshot(trial.prefix)
                for rel, got in now.items():
                    if rel.endswith(PART) and rel[:-len(PART)] in after:
                        continue
                    if got != before.get(rel) and got != after.get(rel):
                        fail("%s killed: %s is neither the old file nor the whole new one (%d bytes)" %
                             (kind, rel, len(got[0])))
                for rel in before:
                    if rel not in now:
                        fail("%s killed: %s is gone" % (kind, rel))
                state = "complete" if now == after else "untouched" if now == before else "cut"
                cut[state] = cut.get(state, 0) + 1
                cut_here += state == "cut"
                if state == "complete":
                    latest = min(latest, delay)
                elif state == "untouched":
                    earliest = max(earliest, delay)
            # The stops must have fallen inside the runs, not only before or after.
            if cut_here < KILLS // 2:
                fail("only %d stops of the %s runs cut a run short: %r" % (cut_here, kind, cut))
        print("kills: %r" % cut)


if __name__ == "__main__":
    main()
