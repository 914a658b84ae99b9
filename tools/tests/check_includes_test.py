#!/usr/bin/env python3
"""The include check on tiny trees: a sound tree passes, each kind of bad
include is reported with its file, line and reason."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_includes", os.path.join(HERE, "..", "check_includes.py"))
check_includes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_includes)

# A tree whose includes all point down (or sideways inside one layer).
GOOD_TREE = {
    "core/random.h": '#include <cstdint>\n',
    "world/geometry/hex.h": '#pragma once\n',
    "world/objects/objects.h": '#include "world/geometry/hex.h"\n#include "core/random.h"\n',
    "world/units/placement.cpp": '#include "world/units/placement.h"\n#include "world/objects/objects.h"\n',
    "world/units/placement.h": '#pragma once\n',
    "world/tests/placement_test.cpp": '#include "world/state/statehash.h"\n#include "fixture.h"\n',
    "world/state/statehash.h": '#include "world/units/placement.h"\n',
    "view/draw.cpp": '#include "graphics/surface.h"\n#include "world/state/statehash.h"\n',
    "graphics/surface.h": '#include "platform/video.h"\n',
    "tools/tool.cpp": '#include "frontend/menu.h"\n#include "world/units/placement.h"\n',
}

# One bad file added to the good tree, and the reason expected for it.
BAD_CASES = [
    ("world/objects/objects.cpp", '#include "world/units/placement.h"\n',
     "world/objects/objects.cpp:1: #include \"world/units/placement.h\": "
     "world layer objects may not include the higher layer units"),
    ("core/lang.cpp", '\n#include "world/objects/objects.h"\n',
     "core/lang.cpp:2: #include \"world/objects/objects.h\": library core may not include the higher library world"),
    ("behaviour/step.cpp", '#include "view/draw.h"\n',
     "behaviour/step.cpp:1: #include \"view/draw.h\": behaviour is simulation and may not include a header of view"),
    ("world/magic/spell.cpp", '#include <vector>\n',
     "world/magic/spell.cpp: world/magic/ is not a known layer folder"),
    ("world/loose.cpp", '#include <vector>\n',
     "world/loose.cpp: lies directly in world/"),
    ("world/units/uses_unknown.cpp", '#include "world/magic/spell.h"\n',
     "world/units/uses_unknown.cpp:1: #include \"world/magic/spell.h\": the included header world/magic/"),
    ("stray/thing.cpp", '#include <vector>\n',
     "stray/thing.cpp: folder stray/ is neither a library"),
]


def run_main(root):
    with contextlib.redirect_stdout(io.StringIO()):
        return check_includes.main(["check_includes.py", root])


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class CheckIncludesTest(unittest.TestCase):
    def test_good_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            self.assertEqual(check_includes.check_tree(root), [])
            self.assertEqual(run_main(root), 0)

    def test_each_bad_include_is_reported(self):
        for path, text, expected in BAD_CASES:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as root:
                write_tree(root, dict(GOOD_TREE, **{path: text}))
                problems = check_includes.check_tree(root)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems[0])
                self.assertEqual(run_main(root), 1)

    def test_build_folder_is_skipped(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, dict(GOOD_TREE, **{"build/core/gen.cpp": '#include "view/draw.h"\n'}))
            self.assertEqual(check_includes.check_tree(root), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
