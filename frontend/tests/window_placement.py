#!/usr/bin/env python3
"""KorvFull's window fits the screen and stands on it, with and without a
window manager (openbox), in full screen and in a window, in the menus and
in a mission: full screen covers the screen exactly; a window, with the
frame its window manager gives it, lies inside the screen and keeps the
frame's shape.

Usage: window_placement.py <game folder> <scratch folder>
       (under xvfb-run with a 1024x768 screen; needs xwininfo and xprop)
"""
import os
import re
import shutil
import subprocess
import sys
import time

SCREEN = (1024, 768)
# Seconds a step may take on a busy machine before the test gives up on it:
# the window manager's start, the program's window and its placement.
DEADLINE = 120
# name, window manager, the program's switches, the frame's size
CASES = [
    ("fullscreen_menu", None, [], (800, 600)),
    ("fullscreen_menu_wm", "openbox", [], (800, 600)),
    ("window_menu", None, ["WINDOW"], (800, 600)),
    ("window_menu_wm", "openbox", ["WINDOW"], (800, 600)),
    ("window_mission_wm", "openbox", ["WINDOW", "MISSION", "Sample"], (1024, 768)),
    ("fullscreen_mission", None, ["MISSION", "Sample"], (1024, 768)),
]


def window_geometry():
    """(x, y, w, h) of the program's window, or None."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    m = re.search(r'^\s*(0x[0-9a-f]+) "Korvath":.*?(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)', out, re.M)
    if not m:
        return None, None
    return m.group(1), (int(m.group(4)), int(m.group(5)), int(m.group(2)), int(m.group(3)))


def frame_extents(wid):
    """(left, right, top, bottom) of the frame the window manager gave the window, or None before it framed it."""
    out = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else None


def manager_running():
    """Whether a window manager runs: the root window names its check window,
    and that window (which goes with its manager) names itself."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    m = re.search(r"window id # (0x[0-9a-f]+)", out)
    if not m:
        return False
    own = subprocess.run(["xprop", "-id", m.group(1), "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
    return own.returncode == 0 and m.group(1) in own.stdout


def wait_until(condition, what):
    """None once the condition holds, else what it waited for in vain."""
    deadline = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > deadline:
            return "waited %d s in vain for %s" % (DEADLINE, what)
        time.sleep(0.05)
    return None


def verdict(switches, frame, wid, g):
    x, y, w, h = g
    if "WINDOW" not in switches:
        return None if g == (0, 0) + SCREEN else "full screen at %s, not the screen %s" % (g, SCREEN)
    left, right, top, bottom = frame_extents(wid) or (0, 0, 0, 0)
    if x - left < 0 or y - top < 0 or x + w + right > SCREEN[0] or y + h + bottom > SCREEN[1]:
        return "window %s with borders %s leaves the screen" % (g, (left, right, top, bottom))
    if abs(w * frame[1] - h * frame[0]) > max(frame):
        return "window %s does not keep the frame's shape %s" % (g, frame)
    return None


def run(game, scratch, name, wm, switches, frame):
    folder = os.path.join(scratch, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(game, os.path.join(folder, "game"), copy_function=os.link)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "user"))
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("KORV_HEADLESS", None)
    # The window and the manager of the case before are gone (the manager's
    # check window with it) before this case starts: this case's manager
    # would find the old one and end, and the old window be taken for this.
    gone = wait_until(lambda: window_geometry()[1] is None and not manager_running(),
                      "the last case's window and window manager to go")
    if gone:
        return "%s: %s" % (name, gone)
    # A manager that ends before it runs (the X server may not have let the
    # last one's selection go yet) is started again, with --replace.
    manager, ended = None, []
    deadline = time.monotonic() + DEADLINE
    while wm and manager is None:
        started = subprocess.Popen([wm, "--replace"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not manager_running() and started.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        if started.poll() is None and manager_running():
            manager = started
            break
        started.kill()
        ended.append(started.wait())
        if time.monotonic() > deadline:
            return "%s: waited %d s in vain for the window manager %s (its exit codes %s)" % (
                name, DEADLINE, wm, ended)
        time.sleep(0.2)
    log = open(os.path.join(folder, "output.txt"), "w")
    program = subprocess.Popen([os.path.join(folder, "game", "KorvFull")] + switches,
                               cwd=os.path.join(folder, "game"), env=env, stdout=log, stderr=subprocess.STDOUT)
    # The placement holds once the window has kept it for a second (the
    # window manager frames the window some time after it is shown: a
    # framed window is judged only once its frame is there).
    problem, seen, since = "no window appeared within %d s" % DEADLINE, None, None
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline and program.poll() is None:
        time.sleep(0.1)
        wid, g = window_geometry()
        if g is None:
            continue
        if manager and "WINDOW" in switches and frame_extents(wid) is None:
            problem = "the window manager framed no window within %d s (window at %s)" % (DEADLINE, g)
            continue
        problem = verdict(switches, frame, wid, g)
        if g != seen:
            seen, since = g, time.monotonic()
        elif problem is None and time.monotonic() - since > 1.0:
            break
    ended = program.poll()
    program.kill()
    program.wait()
    log.close()
    if ended is not None:
        problem = "the program ended with %d before its window stood\n%s" % (
            ended, open(os.path.join(folder, "output.txt")).read())
    if manager:
        manager.kill()
        manager.wait()
    if problem:
        return "%s: %s" % (name, problem)
    print("%s: %s" % (name, seen))
    return None


def main():
    game, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    failures = [f for f in (run(game, scratch, *case) for case in CASES) if f]
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
