#!/usr/bin/env python3
"""A message box on a real X server (a virtual one) never outlives KorvFull:
the program is started so that it shows its error box (a mod that does not
exist), and a SIGTERM while the box is up ends the program and the box's own
process (the time it took is shown; the test gives up after two minutes).

Usage: msgbox_sigterm.py <game folder> <scratch folder>   (run under xvfb-run)
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

# Seconds the test waits for the box, and for the end once asked, before it
# gives up (a busy machine may take long for either).
DEADLINE = 120


def children(pid):
    out = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                out += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return out


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def box_shown():
    """Whether a window with a title is on the screen (the program shows none
    before its box)."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return re.search(r'^\s*0x[0-9a-f]+ "[^"]+"', out, re.M) is not None


def main():
    game, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    folder = os.path.join(scratch, "game")
    os.makedirs(folder)
    # The program and what the data set-up reads before it refuses the mod,
    # linked where the file system allows it.
    for name in ("KorvFull", "korv.ini", "Data1.KVP", "Data3.KVP", "data5.KVP"):
        try:
            os.link(os.path.join(game, name), os.path.join(folder, name))
        except OSError:
            shutil.copy2(os.path.join(game, name), os.path.join(folder, name))
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_DATA_HOME=os.path.join(scratch, "user"))
    env.pop("KORV_HEADLESS", None)
    program = subprocess.Popen([os.path.join(scratch, "game", "KorvFull"), "mod", "Nowhere"],
                               cwd=os.path.join(scratch, "game"), env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = []
    deadline = time.monotonic() + DEADLINE
    while not (box and box_shown()) and time.monotonic() < deadline and program.poll() is None:
        time.sleep(0.05)
        box = children(program.pid)
    if not (box and box_shown()):
        program.kill()
        print("waited %d s in vain for the box's process and window (processes %s, exit %s)" %
              (DEADLINE, box, program.poll()))
        return 1
    program.send_signal(signal.SIGTERM)
    start = time.monotonic()
    while time.monotonic() - start < DEADLINE and (program.poll() is None or any(alive(b) for b in box)):
        time.sleep(0.02)
    left = [b for b in box if alive(b)]
    if program.poll() is None or left:
        program.kill()
        for b in left:
            os.kill(b, signal.SIGKILL)
        print("after %d s: program %s, box processes left %s" %
              (DEADLINE, "running" if program.poll() is None else "ended", left))
        return 1
    print("program ended with %d, box gone, %.2f s after the signal" % (program.returncode, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
