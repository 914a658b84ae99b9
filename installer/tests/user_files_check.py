#!/usr/bin/env python3
"""A user's files in the install folder outlive the install script's rmdir
and the uninstall: Setup runs unattended twice into a folder that already
holds files of the user (the script loads the previous install log and
removes the install folder before it extracts), then the built uninstaller
runs unattended. Each rmdir says which folder it kept; the user's files are
never touched, and the uninstall leaves exactly them.

usage: user_files_check.py <make_payload> <Setup> <FINALISE> <tools folder>
"""
import os
import subprocess
import sys
import tempfile

from kill_check import fail, snapshot


def tree(root):
    """Every file below root with its bytes."""
    return {rel: content for rel, (content, _) in snapshot(root).items()}


def main():
    make_payload, setup, finalise, tools = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="korv_user_files_") as work:
        files = os.path.join(work, "files")
        os.makedirs(os.path.join(files, "saves"))
        for rel, content in (("KorvFull", b"#!/bin/sh\n"), ("readme.txt", b"read me"),
                             (os.path.join("saves", "start.sav"), b"installed save")):
            with open(os.path.join(files, rel), "wb") as f:
                f.write(content)
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("name Korv\noutfile Setup\ninstalldir $PROGRAMFILES\\Korv\\\nprefix Korv\n"
                    "uninstallpages uninstall\nuninstalllogload $INSTDIR Korv_\nrmdir $INSTDIR 1\nfile files\n")
        program = os.path.join(work, "Setup")
        r = subprocess.run([make_payload, "--out", program, "--program", setup, "--script", script, "--tools", tools,
                            "UNINSTALL_FINALISE.EXE=" + finalise], capture_output=True, text=True)
        if r.returncode != 0:
            fail("make_payload: " + r.stdout + r.stderr)

        prefix = os.path.join(work, "prefix")
        inst = os.path.join(prefix, "Korv")
        env = dict(os.environ, KORV_HEADLESS="1", SDL_VIDEODRIVER="dummy")
        for d in ("config", "data", "home", "tmp"):
            os.makedirs(os.path.join(work, d))
            env[{"config": "XDG_CONFIG_HOME", "data": "XDG_DATA_HOME", "home": "HOME", "tmp": "TMPDIR"}[d]] = \
                os.path.join(work, d)
        mine = {"notes.txt": b"the user's notes", os.path.join("saves", "my.sav"): b"the user's game"}
        for rel, content in mine.items():
            os.makedirs(os.path.dirname(os.path.join(inst, rel)), exist_ok=True)
            with open(os.path.join(inst, rel), "wb") as f:
                f.write(content)

        told = "The folder %s/ was kept: it holds files that Setup did not install, such as %s" % (
            inst, os.path.join(inst, "notes.txt"))
        for run in ("first", "second"):
            r = subprocess.run([program, "--prefix", prefix], env=env, capture_output=True, text=True, timeout=120)
            if r.returncode != 0:
                fail("%s install failed: %s" % (run, r.stdout + r.stderr))
            if told not in r.stderr:
                fail("%s install did not say which folder it kept:\n%s" % (run, r.stderr))
            now = tree(inst)
            for rel, content in mine.items():
                if now.get(rel) != content:
                    fail("%s install: the user's %s changed" % (run, rel))
            if now.get(os.path.join("saves", "start.sav")) != b"installed save":
                fail("%s install: the installed files are missing: %s" % (run, sorted(now)))

        r = subprocess.run([os.path.join(inst, "Korv_Uninstall.exe"), "--prefix", prefix], env=env,
                           capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            fail("uninstall failed: " + r.stdout + r.stderr)
        if tree(inst) != mine:
            fail("after the uninstall the install folder holds %s" % sorted(tree(inst)))
    print("OK")


if __name__ == "__main__":
    main()
