#!/usr/bin/env python3
"""Checks that every include line of the sources points down the layers.

Libraries depend only on lower libraries; the layer folders of world/ include
only their own or lower folders; the simulation libraries never include a
header of the presentation, interface or network libraries.

Usage: check_includes.py [ROOT]   (ROOT defaults to the repository root)
Prints each offending line as path:line: include, with the reason, and exits
with status 1 when there is one.
"""
import os
import re
import sys

# Libraries, lowest first.
LIBRARY_ORDER = [
    "platform", "core", "world", "behaviour", "script", "ai", "session", "graphics", "view",
    "toolkit", "gameui", "frontend", "media", "multiplayer", "installer",
]
# The layer folders of world/, lowest first.
WORLD_GROUP_ORDER = [
    "geometry", "rules", "faces", "objects", "sides", "map", "units", "economy", "combat", "info", "state",
]
# Folders of world/ that belong to no layer and may include any of them.
WORLD_FREE_FOLDERS = {"tests", "fuzz"}
# Folders outside the libraries that may include anything.
FREE_FOLDERS = {"tools", "bench", "data", "cmake"}
# The program's main links every subsystem and installs the services of the
# libraries above the front-end into the front-end's hooks.
PROGRAM_MAINS = {"frontend/main"}
# The simulation never sees a header of these libraries.
SIMULATION = {"world", "behaviour", "ai", "script"}
PRESENTATION = {"graphics", "view", "toolkit", "gameui", "frontend", "media", "multiplayer"}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIPPED_DIRS = {".git", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def world_group(parts):
    """The layer of a path under world/, or None for a free folder; raises
    ValueError for a file outside the layer folders."""
    if len(parts) < 3:
        raise ValueError("lies directly in world/; it belongs in one of the layer folders: "
                         + " ".join(WORLD_GROUP_ORDER))
    group = parts[1]
    # Tests and fuzz targets, at the top of world/ or inside a layer folder,
    # may include any layer.
    if any(p in WORLD_FREE_FOLDERS for p in parts[1:-1]):
        return None
    if group not in WORLD_GROUP_ORDER:
        raise ValueError("world/%s/ is not a known layer folder; add it to WORLD_GROUP_ORDER "
                         "in tools/check_includes.py (known: %s)" % (group, " ".join(WORLD_GROUP_ORDER)))
    return group


def check_include(path, target):
    """The reasons why the file at path (relative, '/'-separated) may not
    include target; empty when it may."""
    parts = path.split("/")
    lib = parts[0]
    if lib in FREE_FOLDERS or "/".join(parts[:2]) in PROGRAM_MAINS:
        return []
    tparts = target.split("/")
    tlib = tparts[0]
    if len(tparts) < 2 or tlib not in LIBRARY_ORDER:
        return []  # a system header or a header beside the file
    reasons = []
    if lib in SIMULATION and tlib in PRESENTATION:
        reasons.append("%s is simulation and may not include a header of %s" % (lib, tlib))
    elif LIBRARY_ORDER.index(tlib) > LIBRARY_ORDER.index(lib):
        reasons.append("library %s may not include the higher library %s" % (lib, tlib))
    if lib == "world" and tlib == "world":
        group = world_group(parts)
        if group is not None:
            tgroup = world_group(tparts)
            if tgroup is None:
                reasons.append("world/%s may not include a test or fuzz header" % group)
            elif WORLD_GROUP_ORDER.index(tgroup) > WORLD_GROUP_ORDER.index(group):
                reasons.append("world layer %s may not include the higher layer %s" % (group, tgroup))
    return reasons


def source_files(root):
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if top in SKIPPED_DIRS or top.startswith(".") or not os.path.isdir(full):
            continue
        for dirpath, dirnames, filenames in os.walk(full):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def check_tree(root):
    """Every problem of the tree as printable lines."""
    problems = []
    for path in source_files(root):
        parts = path.split("/")
        if parts[0] not in LIBRARY_ORDER and parts[0] not in FREE_FOLDERS:
            problems.append("%s: folder %s/ is neither a library (%s) nor a free folder (%s)"
                            % (path, parts[0], " ".join(LIBRARY_ORDER), " ".join(sorted(FREE_FOLDERS))))
            continue
        if parts[0] == "world":
            try:
                world_group(parts)
            except ValueError as e:
                problems.append("%s: %s" % (path, e))
                continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                try:
                    reasons = check_include(path, m.group(1))
                except ValueError as e:
                    reasons = ["the included header %s" % e]
                for reason in reasons:
                    problems.append("%s:%d: %s: %s" % (path, number, line.strip(), reason))
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print("%d include problem(s)" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
