#!/usr/bin/env python3
"""Writes the seed inputs of the host-change and tick-entry fuzz targets.

Usage: make_corpus.py  (writes host_change_corpus/ and tick_entries_corpus/
beside this script)

An input is records: selector, kind, uint16 length, payload (see records.h);
the payloads are built from the byte layouts alone, with the fixture writer
of the decoder tests.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
import make_fixtures as fx  # noqa: E402

i32 = fx.i32
FIXTURES = fx.build()


def record(selector, kind, payload):
    return bytes([selector, kind]) + struct.pack("<H", len(payload)) + payload


def entry(text=None, slot=0, number=0, time=0):
    """A tick entry: empty, or a text with its sender (slot 1..12, 0 the server)."""
    if text is None:
        return b"\x00"
    raw = text.encode("latin-1")
    return bytes([len(raw)]) + raw + i32((slot << 28) | number) + i32(time)


def batch(first, entries):
    return struct.pack("<h", len(entries)) + i32(first) + b"".join(entries)


def packed(*commands):
    """A tick text of several commands: the first as it is, then 0x01 id time text."""
    out = commands[0][2]
    for slot, number, text in commands[1:]:
        out += "\x01" + struct.pack("<ii", (slot << 28) | number, 77).decode("latin-1") + text
    return out


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as fh:
        fh.write(data)


def host_change():
    out = os.path.join(HERE, "host_change_corpus")
    timer, takeover, raw = 0x40, 0x10, 0x20
    session, declared_lost = 1, 2
    reply = lambda last: i32(last) + i32(0) + i32(0)  # noqa: E731
    announce = lambda slot, agree, nxt: i32(slot) + i32(agree) + i32(nxt)  # noqa: E731
    survivor = batch(10, [entry("MOVE 3 4", 3, 9, 50), entry(), entry(packed((2, 5, "A"), (3, 6, "B")), 2, 5)])
    server_side = (record(1, 27, reply(9)) + record(2, 27, reply(12)) + record(2, 29, i32(1)) +
                   record(2, 13, survivor) + record(timer | 1, 2, FIXTURES[2][0]) +
                   record(takeover | timer | 2, 25, i32((3 << 28) | 20) + i32(9) + fx.free_short("STOP")) +
                   record(timer | 1, 12, i32(5)))
    # Slot 2's candidate speaks from its migration server (bit 3).
    cand = 0x08 | 2
    session_side = (record(cand, 28, announce(2, 2, 12)) + record(cand, 12, i32(3)) +
                    record(timer | cand, 28, announce(2, 2, 12)) + record(timer | cand, 28, announce(2, 2, 12)) +
                    record(cand, 13, batch(10, [entry("X", 3, 1)])) + record(0, 17, b"") +
                    record(timer | 0, 28, announce(0, 1, 11)))
    write(out, "seeded_server", bytes([9 << 2]) + server_side)
    write(out, "seeded_at_tick_0", bytes([0]) + server_side)
    write(out, "declared_lost_server", bytes([declared_lost]) + server_side)
    write(out, "electing_session", bytes([session]) + session_side)
    # A forged announce, a vote for nobody, a cut reply, a raw datagram.
    write(out, "session_refusals", bytes([session]) + record(1, 28, announce(0, 5, 99)) +
          record(3, 28, announce(13, 1, 1)) + record(2, 12, i32(0)) + record(raw | 2, 0, fx.frame(28, b"")[:-1]))
    write(out, "server_refusals", bytes([9 << 2]) + record(2, 29, i32(-1)) + record(2, 27, i32(1)) +
          record(raw | 2, 0, fx.frame(27, reply(40))[:-1]) + record(3, 27, reply(40)))


def tick_entries():
    out = os.path.join(HERE, "tick_entries_corpus")
    run, timer, raw = 0x80, 0x40, 0x20
    first = batch(0, [entry(), entry("MOVE 1 2", 1, 1, 10), entry("2", 0), entry()])
    second = batch(4, [entry(packed((2, 2, "STOP"), (3, 3, "GO 5"), (0, 0, "1")), 2, 2, 40), entry("11", 0),
                       entry("12", 0), entry("01", 0)])
    write(out, "commands_and_server_lines", record(0, 13, first) + record(run, 13, second) + record(run, 13, b""))
    write(out, "packed_cut_off", record(run, 13, batch(0, [entry("A\x01\x02\x03", 2, 4), entry("B\x01", 1, 1)])))
    write(out, "gap_and_resend", record(0, 13, batch(3, [entry("late", 1, 2)])) + record(timer | run, 13, first) +
          record(run, 13, batch(2, [entry(), entry("again", 3, 1)])))
    write(out, "other_kinds", record(0, 3, FIXTURES[3][0]) + record(0, 16, FIXTURES[16][0]) +
          record(run, 13, FIXTURES[13][0]) + record(raw | run, 0, fx.frame(13, first)) +
          record(run, 33, bytes([1])) + record(run, 13, first))


def main():
    host_change()
    tick_entries()


if __name__ == "__main__":
    main()
