#!/usr/bin/env python3
"""The hook check on tiny trees: a default the program overrides is wired,
one overridden only by a test or left alone fails unless its line gives a
reason, and stale or reasonless lines are reported; the members of services
and hooks tables and the hook setters are held to the same rule."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_hook_defaults", os.path.join(HERE, "..", "check_hook_defaults.py"))
check_hook_defaults = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_hook_defaults)

TREE = {
    "view/sources.h": (
        "#pragma once\n"
        "class TSources {\n"
        "public:\n"
        "    virtual ~TSources() = default;\n"
        "    virtual bool HasRadar(int /*side*/) { return false; } // comment {\n"
        "    virtual int Blink(const char* s = \"{\") const { return 0; }\n"
        "    virtual void Step();\n"
        "    virtual void Pure() = 0;\n"
        "};\n"
        "void SetSources(TSources* s);\n"
        "extern std::function<int()> TickHook;\n"
        "extern void (*SleepHook)();\n"),
    "view/sources.cpp": "void TSources::Step() { Work(); }\nstd::function<int()> TickHook;\nvoid (*SleepHook)() = nullptr;\n",
    # A class without an installer is no hook.
    "view/shape.h": "class TShape {\npublic:\n    virtual int Area() { return 0; }\n};\n",
    # The program overrides HasRadar through a mixin stack.
    "gameui/mixin.h": ("template <class Base> class TRadarOver : public Base {\npublic:\n"
                       "    bool HasRadar(int side) override { return side == 1; }\n};\n"
                       "using TGameSources = TRadarOver<TSources>;\n"),
    "gameui/install.cpp": "void Install() { static TGameSources s; SetSources(&s); SleepHook = &Sleep1; }\n",
    # A test overrides Blink and assigns TickHook: that wires nothing.
    "gameui/tests/double.cpp": ("class TDouble : public TSources {\n    int Blink(const char*) const override { return 3; }\n"
                                "    void Pure() override {}\n};\nvoid T() { TickHook = [] { return 1; }; }\n"),
}


# Services and hooks tables: function members, setters, a table the program
# fills by deriving from it.
TABLES = {
    "multiplayer/lobby.h": (
        "#pragma once\n"
        "using TWait = std::function<void(bool)>;\n"
        "struct TLobbyServices {\n"
        "    std::function<void()> Quit;\n"
        "    std::function<void(const std::string&)> Announce;  // comment = x;\n"
        "    void (*Sleep)(int ms) = nullptr;\n"
        "    TWait Wait;\n"
        "    bool (*Init)() = &DefaultInit;\n"
        "    int Plain = 0;\n"
        "    void Helper() { Quit = nullptr; }\n"
        "};\n"
        "extern TLobbyServices LobbyServices;\n"
        "struct TChatHooks { std::function<void()> Nick; };\n"
        "struct TNameHooks { std::function<void()> Nick; };\n"
        "class TRecord {\n    std::function<void()> hidden_;\npublic:\n    std::function<void()> Shown;\n};\n"
        "struct TKernels { void (*a)(int); void (*b)(int); };\n"
        "using TStateHook = void (*)(int& state);\n"
        "void SetStateHook(TStateHook hook);\n"
        "void SetQuietHook(TStateHook hook);\n"
        "class TCommandHooks {\npublic:\n    virtual ~TCommandHooks() = default;\n"
        "    virtual bool LadderGame() { return false; }\n    virtual void Quit() {}\n};\n"
        "class TScreen : public TCommandHooks {\npublic:\n    void Quit() override;\n};\n"
        "class TDXControl {\npublic:\n    virtual ~TDXControl() = default;\n    std::function<void()> OnClick;\n};\n"
        "void SetControl(TDXControl* c);\n"),
    "multiplayer/install.cpp": (
        "#include \"multiplayer/lobby.h\"\n"
        "void Install() {\n"
        "    LobbyServices.Quit = [] { Leave(); };\n"
        "    LobbyServices.Sleep = nullptr;\n"
        "    TNameHooks names;\n"
        "    names.Nick = [] {};\n"
        "    SetStateHook(&FillState);\n"
        "    SetQuietHook(nullptr);\n"
        "}\n"
        "const TKernels kPlain{PlainA, PlainB};\n"),
    # Assignments that fill nothing: a test's, and one in a source that does
    # not see the table's header.
    "multiplayer/tests/lobby_test.cpp": "#include \"multiplayer/lobby.h\"\nvoid T() { LobbyServices.Announce = [](auto&) {}; }\n",
    "view/other.cpp": "void F() { auto& t = Get(); t.Wait = [](bool) {}; }\n",
}


def run(files, defaults):
    with tempfile.TemporaryDirectory() as root:
        for path, text in dict(TREE, **files).items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "tools"), exist_ok=True)
        with open(os.path.join(root, "tools", "hook_defaults.txt"), "w") as f:
            f.write(defaults)
        return check_hook_defaults.check(root)


class HookCheckTest(unittest.TestCase):
    def test_states(self):
        problems, listing = run({}, "")
        states = {line.split()[1]: line.split()[0] for line in listing}
        self.assertEqual(states, {
            "TSources::HasRadar": "wired", "TSources::Blink": "default", "TSources::Step": "default",
            "TickHook": "default", "SleepHook": "wired"})
        self.assertEqual(len(problems), 3)
        self.assertTrue(any("TSources::Blink" in p and "does nothing" in p for p in problems))
        self.assertTrue(any("TSources::Step" in p and "acts" in p for p in problems))

    def test_reasons_and_pending_pass(self):
        problems, listing = run({}, "# comment\nTSources::Step  the default is the step itself\n"
                                    "TickHook  the statistics line is off in this program\n"
                                    "pending: issue 9\nTSources::Blink\n")
        self.assertEqual(problems, [])
        self.assertIn("pending  TSources::Blink   issue 9", listing)

    def test_bad_lines(self):
        cases = [
            ("TSources::HasRadar  kept\n", "TSources::HasRadar is wired"),
            ("TSources::Nothing  why\n", "TSources::Nothing is no hook default"),
            ("TShape::Area  why\n", "TShape::Area is no hook default"),
            ("TSources::Step\n", "TSources::Step has no reason"),
            ("TickHook  a\nTickHook  b\n", "TickHook is listed twice"),
            ("pending:\n", "a pending heading names no issue"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                problems, _ = run({}, text)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_service_tables(self):
        problems, listing = run(TABLES, "")
        states = {line.split()[1]: line.split()[0] for line in listing}
        expected = {
            "TLobbyServices::Quit": "wired", "TLobbyServices::Announce": "default",
            "TLobbyServices::Sleep": "default", "TLobbyServices::Wait": "default", "TLobbyServices::Init": "wired",
            "TChatHooks::Nick": "default", "TNameHooks::Nick": "wired", "TRecord::Shown": "default",
            "TKernels::a": "wired", "TKernels::b": "wired", "SetStateHook": "wired", "SetQuietHook": "default",
            "TCommandHooks::LadderGame": "default", "TCommandHooks::Quit": "wired",
        }
        self.assertEqual({k: states.get(k) for k in expected}, expected)
        for name in ("TLobbyServices::Plain", "TLobbyServices::Helper", "TRecord::hidden_", "TDXControl::OnClick"):
            self.assertNotIn(name, states)
        for name, state in expected.items():
            if state == "default":
                self.assertTrue(any(p.startswith(name + ":") for p in problems), name)
        reasons = "".join("%s  why\n" % n for n, state in expected.items() if state == "default")
        reasons += "TSources::Blink  why\nTSources::Step  why\nTickHook  why\n"
        problems, _ = run(TABLES, reasons)
        self.assertEqual(problems, [])
        problems, _ = run(TABLES, reasons + "TLobbyServices::Quit  why\n")
        self.assertTrue(any("TLobbyServices::Quit is wired" in p for p in problems), problems)

    def test_main_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "core"))
            with open(os.path.join(root, "core", "a.h"), "w") as f:
                f.write("extern std::function<void()> QuitHook;\n")
            with contextlib.redirect_stdout(io.StringIO()) as out:
                self.assertEqual(check_hook_defaults.main(["x", root]), 1)
            self.assertIn("QuitHook", out.getvalue())
            os.makedirs(os.path.join(root, "tools"))
            with open(os.path.join(root, "tools", "hook_defaults.txt"), "w") as f:
                f.write("QuitHook  nothing to quit\n")
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(check_hook_defaults.main(["x", root]), 0)


if __name__ == "__main__":
    sys.exit(unittest.main())
