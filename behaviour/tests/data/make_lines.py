#!/usr/bin/env python3
"""Writes the command-line fixtures of the behaviour tests: command_lines.txt
(one "name<TAB>line" per row, the line as raw bytes) and the seed corpus of
the command-line fuzz target (one file per line: an origin byte, 0 for a
script line or 1 + the sender's slot, then the line). Run from this folder."""
import os

# Object numbers of the test world (see command_world.h).
HUMAN_A, HUMAN_B, HUMAN_C = 3, 7, 4
ENEMY = 9
FACTORY = 12
LAB = 13
DEPOT = 14
VEHICLE = 15
CRATE = 16
ENEMY2 = 17


def n4(v):
    return b"%04d" % v


def tick(t):
    return b"%06d" % t


def units(*nums):
    return n4(len(nums)) + b":" + b",".join(n4(u) for u in nums)


def line(t, mode, cmd, body=b""):
    if isinstance(cmd, int):
        cmd = bytes([cmd])
    return tick(t) + mode + cmd + body


def hex_(x, y):
    return b" to:" + n4(x) + b"," + n4(y) + b" "


def unit(u):
    return b" unit:" + n4(u) + b" "


def par(p):
    return b" par:" + n4(p) + b" "


def named(name, v):
    return b" " + name + b":" + n4(v) + b" "


L = {}
# Hex commands.
L["move_replace"] = line(120, b">", b"M", units(HUMAN_A, HUMAN_B) + hex_(10, 20))
L["move_append"] = line(120, b"+", b"M", units(HUMAN_A) + hex_(10, 20))
L["move_factory_second"] = line(5, b">", b"M", units(HUMAN_A, FACTORY) + hex_(6, 6))
L["move_factory_first"] = line(5, b">", b"M", units(FACTORY, HUMAN_A) + hex_(6, 6))
L["aggressive"] = line(5, b"+", b"a", units(HUMAN_A) + hex_(8, 9))
L["attack_place_crate"] = line(5, b">", 124, units(HUMAN_A) + hex_(20, 10))
L["attack_place_empty"] = line(5, b">", 124, units(HUMAN_A) + hex_(21, 10))
L["collect_crate"] = line(5, b">", b"c", units(HUMAN_A) + hex_(20, 10))
L["collect_outside"] = line(5, b">", b"c", units(HUMAN_A) + hex_(500, 10))
L["turn_hex"] = line(5, b">", b"/", units(HUMAN_A) + hex_(4, 5))
L["contaminate"] = line(5, b">", b"G", units(HUMAN_A) + hex_(30, 5))
L["get"] = line(5, b">", b"N", units(HUMAN_A) + hex_(4, 5))
# Target commands.
L["attack_missing"] = line(5, b">", b"A", units(HUMAN_C) + unit(99))
L["attack_others"] = line(5, b">", b"A", units(HUMAN_C, ENEMY) + unit(ENEMY))
L["attack_inside"] = line(5, b">", b"A", units(HUMAN_C) + unit(ENEMY2))
L["repair_building"] = line(5, b">", b"r", units(HUMAN_A) + unit(DEPOT))
L["turn_unit"] = line(5, b">", 92, units(HUMAN_A, ENEMY) + unit(ENEMY))
L["area_zero"] = line(5, b">", b"k", units(HUMAN_A) + unit(0))
L["area_two"] = line(5, b">", b"k", units(HUMAN_A) + unit(2))
L["default_move"] = line(5, b">", b"m", units(HUMAN_A) + unit(ENEMY))
L["default_attack"] = line(5, b">", b"D", units(HUMAN_A) + unit(ENEMY))
L["default_enter"] = line(5, b">", b"D", units(HUMAN_A) + unit(DEPOT))
L["enter_vehicle"] = line(5, b">", b"E", units(HUMAN_A) + unit(VEHICLE))
L["command_137"] = line(5, b">", 137, units(HUMAN_A) + unit(VEHICLE))
L["transport_par"] = line(5, b">", b"<", units(HUMAN_A) + unit(VEHICLE) + par(77))
L["transport_none"] = line(5, b">", b"5", units(HUMAN_A) + unit(0) + par(3))
L["behemoth"] = line(5, b">", b"X", units(HUMAN_A) + hex_(11, 12) + par(4))
L["teleport_exit"] = line(5, b">", b"e", units(HUMAN_A) + hex_(11, 12) + par(4))
L["give_exit"] = line(5, b">", b"q", units(HUMAN_A) + hex_(11, 12) + par(HUMAN_B))
L["tame"] = line(5, b">", b"T", units(HUMAN_A) + unit(ENEMY) + hex_(13, 14))
L["charge_remote"] = line(5, b">", b"p", units(HUMAN_A, HUMAN_B) + unit(0) + b" x:" + n4(7) + b"  y:" + n4(8)
                          + b" 1 ")
L["build"] = line(5, b">", b"B", units(HUMAN_A) + b" to:" + n4(15) + b"," + n4(16) + b" unitcr:" + n4(261)
                  + b"," + n4(2) + b" ")
L["upgrade"] = line(5, b">", b"b", units(FACTORY) + named(b"unitcr", 300))
L["profession_building"] = line(5, b">", b"P", units(FACTORY) + named(b"prof", 3))
L["profession_human"] = line(5, b">", b"P", units(HUMAN_A) + named(b"prof", 3))
L["research"] = line(5, b">", b"i", units(LAB, HUMAN_A) + named(b"tech", 12))
L["construct"] = line(5, b">", b"j", units(FACTORY) + b" comb:" + n4(1) + b" " + n4(2) + b" " + n4(3) + b" "
                      + n4(4) + b" ")
L["sail"] = line(5, b">", b";", units(HUMAN_A) + named(b"sail", 513))
L["wait"] = line(5, b">", b"s", units(HUMAN_A) + named(b"wait", 1234))
L["weapon"] = line(5, b">", b"w", units(FACTORY) + named(b"weapon", 258))
L["anim"] = line(5, b">", b"-", units(HUMAN_A) + named(b"a_type", 7))
# Commands without fields.
L["exit_vehicle"] = line(5, b">", b"U", units(ENEMY2))
L["crawl_front"] = line(5, b">", b"C", units(HUMAN_A))
L["walk_append"] = line(5, b"+", b"W", units(HUMAN_A))
L["pause"] = line(5, b">", b"_", units(FACTORY, HUMAN_A))
L["cancel"] = line(5, b"+", b"x", units(FACTORY))
L["hold"] = line(5, b">", b"H", units(HUMAN_A))
L["fire"] = line(5, b">", b"*", units(HUMAN_A, HUMAN_B))
L["remember"] = line(5, b">", 64, units(HUMAN_A))
L["return"] = line(5, b">", b"#", units(HUMAN_A))
L["unload"] = line(5, b">", b"J", units(HUMAN_A))
L["invisible_142"] = line(5, b">", 142, units(HUMAN_A))
L["command_144"] = line(5, b">", 144, units(FACTORY))
L["loop_toggle"] = line(5, b">", b"~", units(FACTORY))
L["stop"] = line(5, b">", b"S", units(HUMAN_A))
L["option_unit"] = line(5, b">", b"o", units(HUMAN_A) + b" on:" + n4(3) + b"," + n4(2) + b" ")
L["option_use_side"] = line(5, b">", b"o", units(HUMAN_A) + b" on:" + n4(12) + b"," + n4(1) + b" ")
L["option_bad"] = line(5, b">", b"o", units(HUMAN_A) + b" on:" + n4(40) + b"," + n4(1) + b" ")
L["select_side1"] = line(5, b">", b"1", units(HUMAN_A) + par(1))
L["deselect_side1"] = line(5, b">", b"0", units(HUMAN_A) + par(1))
L["mark_side2"] = line(5, b">", b"8", units(HUMAN_A) + par(2))
L["never_side2"] = line(5, b">", b"9", units(HUMAN_A) + par(2))
L["mark_bad_side"] = line(5, b">", b"8", units(HUMAN_A) + par(9))
L["formation"] = line(5, b">", b"f", n4(2) + b":" + n4(HUMAN_A) + b"(" + n4(5) + b"," + n4(6) + b")," + n4(HUMAN_B)
                      + b"(" + n4(7) + b"," + n4(8) + b")")
L["unknown_char"] = line(5, b">", b"?", units(HUMAN_A))
L["empty_list"] = line(5, b">", b"M", units() + hex_(1, 1))
L["text"] = line(5, b"&", b"M", units(HUMAN_A) + hex_(1, 1))
# Special lines.
L["allied_victory"] = line(5, b"+", b"+", n4(3) + b" " + n4(3) + b" " + n4(1) + b" ")
L["attitude"] = line(5, b"+", b"+", n4(3) + b" " + n4(5) + b" " + n4(2) + b" ")
L["diplomacy_side1"] = line(5, b"+", b"+", n4(1) + b" " + n4(2) + b" " + n4(1) + b" ")
L["diplomacy_bad_side"] = line(5, b"+", b"+", n4(9) + b" " + n4(2) + b" " + n4(1) + b" ")
L["stand_ground"] = line(5, b">", bytes([149, 150]), n4(3) + b" " + n4(1) + b" ")
L["stand_ground_side1"] = line(5, b">", bytes([149, 150]), n4(1) + b" " + n4(1) + b" ")
L["option_bad_side"] = line(5, b">", bytes([149, 152]), n4(12) + b" " + n4(1) + b" ")
L["option_unknown"] = line(5, b">", bytes([149, 151]), n4(3) + b" " + n4(1) + b" ")


def report(t, slot, value):
    return tick(t) + b">:" + tick(t) + b"," + n4(slot) + b"," + b"%010d" % value


L["sync_1005_slot0"] = report(1005, 0, 4000000000)
L["sync_1005_slot1"] = report(1005, 1, 4000000000)
L["sync_1005_slot1_other"] = report(1005, 1, 17)
L["sync_2000_slot0"] = report(2000, 0, 5)
L["sync_big_tick"] = b"1234567>:1234567," + n4(0) + b"," + b"%010d" % 9
L["sync_bad_slot"] = report(1005, 5, 1)
# Damaged lines: one for each rule of the reader.
L["short_hex"] = L["move_replace"][:-6]
L["short_units"] = line(5, b">", b"M", n4(3) + b":" + n4(HUMAN_A))
L["short_par"] = line(5, b">", b"8", units(HUMAN_A) + b" par:00")
L["short_formation"] = L["formation"][:-1]
L["short_diplomacy"] = line(5, b"+", b"+", n4(3) + b" " + n4(5))
L["bad_mode"] = line(5, b"*", b"M", units(HUMAN_A) + hex_(1, 1))
L["no_tick"] = b">M" + units(HUMAN_A) + hex_(1, 1)
L["huge_count"] = line(5, b">", b"M", n4(9999) + b":" + n4(HUMAN_A) + hex_(1, 1))
L["long_tick"] = b"1234567>M" + units(HUMAN_A) + hex_(10, 20)
L["sync_short"] = report(1005, 0, 1)[:-3]
L["sync_letters"] = tick(1005) + b">:" + tick(1005) + b",00x0," + b"%010d" % 1
L["sync_value_range"] = tick(1005) + b">:" + tick(1005) + b"," + n4(0) + b",9999999999"

# One line of every command character with three units (two of side 1 and
# one of side 2) and the tail its command takes, for the determinism
# scenario; these stay out of the seed corpus.
TAILS = {}
for c in b"Mda|c/%&GNg":
    TAILS[c] = hex_(6, 7)
for c in list(b"ALRr\\kDmEOQY]hltv6") + [130, 132, 134, 135, 136, 137, 138, 139, 143]:
    TAILS[c] = unit(ENEMY)
for c in b"5<":
    TAILS[c] = unit(VEHICLE) + par(2)
for c in list(b"7VXeq") + [140]:
    TAILS[c] = hex_(6, 7) + par(HUMAN_B)
TAILS[ord("T")] = unit(ENEMY) + hex_(6, 7)
TAILS[ord("p")] = unit(0) + b" x:" + n4(6) + b"  y:" + n4(7) + b" 0 "
TAILS[ord("B")] = b" to:" + n4(6) + b"," + n4(7) + b" unitcr:" + n4(3) + b"," + n4(1) + b" "
for c, name in ((b"P", b"prof"), (b"i", b"tech"), (b";", b"sail"), (b"s", b"wait"), (b"b", b"unitcr"),
                (b"w", b"weapon"), (b"-", b"a_type")):
    TAILS[c[0]] = named(name, 4)
TAILS[ord("j")] = b" comb:" + n4(1) + b" " + n4(1) + b" " + n4(1) + b" " + n4(1) + b" "
TAILS[ord("o")] = b" on:" + n4(2) + b"," + n4(1) + b" "
for c in b"0189":
    TAILS[c] = par(1)
EVERY = {}
for c in range(0, 256):
    if c in (ord(":"), ord("+"), 149, ord("f"), 9, 10):
        continue
    for mode in (b">", b"+"):
        EVERY["every_%03d%s" % (c, "r" if mode == b">" else "a")] = line(9, mode, c, units(HUMAN_A, HUMAN_B, ENEMY)
                                                                           + TAILS.get(c, b""))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "command_lines.txt"), "wb") as f:
    for name, text in list(L.items()) + list(EVERY.items()):
        assert b"\n" not in text and b"\t" not in text and len(text) <= 255, name
        f.write(name.encode() + b"\t" + text + b"\n")

corpus = os.path.join(here, "..", "..", "fuzz", "command_lines_corpus")
os.makedirs(corpus, exist_ok=True)
for i, (name, text) in enumerate(L.items()):
    origin = i % 3
    with open(os.path.join(corpus, "%s_%d.bin" % (name, origin)), "wb") as f:
        f.write(bytes([origin]) + text)
