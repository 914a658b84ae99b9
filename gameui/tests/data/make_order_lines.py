#!/usr/bin/env python3
"""Writes order_lines.txt, the expected bytes of the order lines the
selection tests post: one "name<TAB>line" per row, the line as raw bytes.
It formats the lines on its own, from the line layout, so that the C++
encoders are checked against a second writer. Run from this folder."""

# The numbered units of the encoding tests: 100 + i for i = 0..40, placed,
# side 1; unit 120 leads when a leader is named.
BASE = 100
LEADER = 120


def n4(v):
    return b"%04d" % (v & 0xFFFF)


def tick(t):
    return b"%06d" % t


def unit_list(nums):
    return n4(len(nums)) + b":" + b",".join(n4(u) for u in nums)


def selection(count, leader=LEADER):
    """The selection's unit list order: leader first, then by number."""
    nums = [BASE + i for i in range(count)]
    if leader in nums:
        nums.remove(leader)
        nums.insert(0, leader)
    return nums


def chunks(nums, size=40):
    return [nums[i:i + size] for i in range(0, len(nums), size)]


def line(t, mode, cmd, body=b""):
    if isinstance(cmd, int):
        cmd = bytes([cmd])
    return tick(t) + mode + cmd + body


def to(x, y):
    return b" to:" + n4(x) + b"," + n4(y) + b" "


def field(name, v):
    return b" " + name + b":" + n4(v) + b" "


L = {}

for i, c in enumerate(chunks(selection(40))):
    L["move40_%d" % i] = line(5, b">", b"M", unit_list(c) + to(30, 21))
for i, c in enumerate(chunks(selection(41))):
    L["move41_%d" % i] = line(1234567, b"+", b"M", unit_list(c) + to(30, 21))
L["ctrl30"] = line(5, b">", b"M", unit_list([LEADER]) + to(3, 4))
L["attack_unit"] = line(5, b">", b"A", unit_list(selection(3, BASE)) + field(b"unit", 9))
L["build"] = line(7, b">", b"B", unit_list(selection(2, BASE)) + b" to:" + n4(10) + b"," + n4(8)
                  + b" unitcr:" + n4(5) + b"," + n4(2) + b" ")
L["goto_unit"] = line(5, b">", 130, unit_list(selection(2, BASE)) + field(b"unit", 9))
L["charge"] = line(5, b">", b"p", unit_list(selection(1, BASE)) + field(b"unit", 0) + field(b"x", 6)
                   + field(b"y", 7) + b"1 ")
L["construct"] = line(5, b"+", b"j", unit_list(selection(1, BASE)) + b" comb:" + n4(1) + b" " + n4(2) + b" "
                      + n4(3) + b" " + n4(11) + b" ")
# Artefacts (slot 2): one used on a unit names it, one used on a place names
# the hex, one used on neither names 0,0.
L["artefact_unit"] = line(5, b">", b"7", unit_list(selection(1, BASE)) + to(9, 0) + field(b"par", 2))
L["artefact_place"] = line(5, b">", b"7", unit_list(selection(1, BASE)) + to(12, 8) + field(b"par", 2))
L["artefact_none"] = line(5, b">", b"7", unit_list(selection(1, BASE)) + to(0, 0) + field(b"par", 2))
L["report_on"] = line(5, b">", b"1", unit_list([BASE]) + field(b"par", 1))
L["stand_ground"] = line(9, b">", bytes([0x95, 0x96]), n4(3) + b" " + n4(1) + b" ")

form = [(BASE + i, i % 5, i // 5) for i in range(30)]
for i in range(0, 30, 14):
    part = form[i:i + 14]
    body = n4(len(part)) + b":" + b",".join(
        n4(u) + b"(" + n4(20 + dx) + b"," + n4(10 + dy) + b")" for u, dx, dy in part)
    L["formation30_%d" % (i // 14)] = line(5, b">", b"f", body)

# The orders of the special cursors, given by unit 3 alone at tick 5: the
# teleport exit of the side's teleport (unit 40) and of its receiver (unit
# 41), a transport to a unit, a hidden camera on an element's hex, and the
# contamination of a class-30 building (unit 42 at 24,20) at its own hex.
L["teleport_exit"] = line(5, b">", b"e", unit_list([3]) + to(9, 9) + field(b"par", 40))
L["teleport_exit2"] = line(5, b">", b"q", unit_list([3]) + to(9, 9) + field(b"par", 41))
L["transport_unit"] = line(5, b">", b"<", unit_list([3]) + field(b"unit", 9) + field(b"par", 5))
L["hidden_camera"] = line(5, b">", b"g", unit_list([3]) + to(11, 11))
L["contaminate"] = line(5, b">", b"G", unit_list([3]) + to(24, 20))

L["num4_7"] = n4(7)
L["num4_9999"] = n4(9999)
L["num4_10000"] = n4(10000)
L["num4_minus1"] = n4(-1)
L["tick_5"] = tick(5)
L["tick_1234567"] = tick(1234567)
L["script42"] = unit_list(list(range(1, 43)))
L["script43"] = b""

with open("order_lines.txt", "wb") as f:
    for name, text in L.items():
        f.write(name.encode() + b"\t" + text + b"\n")
