#!/usr/bin/env python3
"""KorvFull ends cleanly when the system asks it to, whatever screen or modal
dialog is open: SIGTERM, SIGINT and the window's close button each end the
program with exit code 0, with no surface left behind (the time it took is
shown; a program that does not end is given up after a minute).

Usage: modal_close.py <game folder> <scratch folder>   (SDL's dummy video driver)
"""
import os
import shutil
import signal
import subprocess
import sys
import time

# Seconds the test waits for the dialog, and for the end once asked, before
# it gives up (a busy machine may take long for either).
DEADLINE = 120

# name, input script (the steps up to the dialog shown), how the program is
# asked to end (a signal, or the script's close-button step)
CASES = [
    ("skirmish_list_sigterm", ["10 click MainMenu:|$bt8", "11 waitshown Skirmish"], signal.SIGTERM),
    ("options_sigint", ["10 click MainMenu:|$bt5", "11 waitshown Options"], signal.SIGINT),
    ("options_close_button", ["10 click MainMenu:|$bt5", "11 waitshown Options"], "closewindow"),
    ("main_menu_sigterm", ["10 waitshown MainMenu"], signal.SIGTERM),
    ("game_file_menu_sigterm", ["10 click MainMenu:|$bt8", "11 waitshown Skirmish", "14 clickat 340 275",
                                "15 click Skirmish:|OK$1", "16 waittick 20", "17 key 121", "18 waitshown MenuFileForm"],
     signal.SIGTERM),
]


def run(game, scratch, name, steps, how):
    folder = os.path.join(scratch, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(game, os.path.join(folder, "game"), copy_function=os.link)
    ready = os.path.join(folder, "ready")
    # Ready once a few frames have shown the dialog.
    last = int(steps[-1].split()[0])
    steps = steps + ["%d touch %s" % (last + 10, ready)]
    if how == "closewindow":
        steps.append("%d closewindow" % (last + 20))
    with open(os.path.join(folder, "script.txt"), "w") as f:
        f.write("\n".join(steps) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", KORV_FRAME_MS="16",
               KORV_INPUT_SCRIPT=os.path.join(folder, "script.txt"),
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "user"))
    program = subprocess.Popen([os.path.join(folder, "game", "KorvFull"), "WINDOW", "SKIP"],
                               cwd=os.path.join(folder, "game"), env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.monotonic() + DEADLINE
    while not os.path.exists(ready) and program.poll() is None and time.monotonic() < deadline:
        time.sleep(0.02)
    if not os.path.exists(ready):
        program.kill()
        return "%s: waited %d s in vain for the dialog (the file %s; exit %s)\n%s" % (
            name, DEADLINE, ready, program.poll(), program.communicate()[0])
    start = time.monotonic()
    if how != "closewindow":
        program.send_signal(how)
    try:
        out = program.communicate(timeout=DEADLINE)[0]
    except subprocess.TimeoutExpired:
        program.kill()
        return "%s: still running %d s after it was asked to end\n%s" % (name, DEADLINE, program.communicate()[0])
    took = time.monotonic() - start
    if program.returncode != 0 or "not correctly released" in out:
        return "%s: ended with %d\n%s" % (name, program.returncode, out)
    print("%s: ended with 0, %.2f s after the request" % (name, took))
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
