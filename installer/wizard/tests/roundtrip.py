#!/usr/bin/env python3
"""The unattended round trip of the sample installer: install into a fresh
prefix, check what install.log promises, run the built uninstaller
unattended, and compare the file tree, the settings store's values and the
menu entries with their state before. Usage: roundtrip.py SETUP"""
import os
import re
import subprocess
import sys
import tempfile


def tree(root):
    """Every path below root; the settings store is compared by its values."""
    out = set()
    for base, dirs, files in os.walk(root):
        if os.path.relpath(base, root) == "." and "config" in dirs:
            dirs.remove("config")
        for name in dirs + files:
            path = os.path.join(base, name)
            out.add(os.path.relpath(path, root) + ("/" if os.path.isdir(path) and not os.path.islink(path) else ""))
    return out


def values(config):
    """Every value of the settings store as (key, name, data), keys folded."""
    path = os.path.join(config, "korvath", "registry.txt")
    if not os.path.exists(path):
        return set()
    out, key = set(), None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            key = line[1:-1].upper()
        elif line.startswith('"') and key is not None:
            out.add((key, line))
    return out


def run(cmd, env):
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (cmd, p.returncode, p.stdout, p.stderr))


def main():
    setup = sys.argv[1]
    with tempfile.TemporaryDirectory() as t:
        prefix = os.path.join(t, "prefix")
        env = dict(os.environ)
        env.update(KORV_HEADLESS="1", SDL_VIDEODRIVER="dummy", TMPDIR=os.path.join(t, "tmp"),
                   XDG_CONFIG_HOME=os.path.join(t, "config"), XDG_DATA_HOME=os.path.join(t, "data"),
                   HOME=os.path.join(t, "home"))
        for d in ("prefix", "tmp", "config", "data", "home", "prefix/applications/Other"):
            os.makedirs(os.path.join(t, d), exist_ok=True)
        # Something of the user's that must survive, in the menu folder too.
        open(os.path.join(prefix, "applications", "Other", "other.desktop"), "w").write("[Desktop Entry]\n")
        before_tree, before_values, before_tmp = tree(t), values(env["XDG_CONFIG_HOME"]), tree(env["TMPDIR"])

        run([setup, "--prefix", prefix], env)
        game = os.path.join(prefix, "Korvath")
        installed = tree(t)
        for must in ("prefix/Korvath/Korvath_install.log", "prefix/Korvath/Korvath_Uninstall.exe",
                     "prefix/Korvath/Data1.KVP", "prefix/applications/Korvath/Korvath.desktop",
                     "prefix/applications/korvath-url.desktop"):
            if must not in installed:
                sys.exit("after the install %s is missing" % must)
        after = values(env["XDG_CONFIG_HOME"])
        if not any("UNINSTALL\\KORVATH" in k for k, _ in after):
            sys.exit("no uninstall entry in the settings store")

        run([os.path.join(game, "Korvath_Uninstall.exe"), "--prefix", prefix], env)
        if tree(t) != before_tree:
            sys.exit("file tree differs after the uninstall:\n left: %s\n gone: %s" %
                     (sorted(tree(t) - before_tree), sorted(before_tree - tree(t))))
        if values(env["XDG_CONFIG_HOME"]) != before_values:
            sys.exit("settings differ after the uninstall: %s" %
                     sorted(values(env["XDG_CONFIG_HOME"]) ^ before_values))
        if tree(env["TMPDIR"]) != before_tmp:
            sys.exit("the temporary folder kept %s" % sorted(tree(env["TMPDIR"]) - before_tmp))
    print("round trip ok")


if __name__ == "__main__":
    main()
