#!/usr/bin/env python3
"""Writes one datagram of every message kind of the game protocol, built from
the byte layouts alone, for the decoder tests and the fuzz corpus.

Usage: make_fixtures.py OUT_FOLDER
Writes kind_NN.bin per kind and fixtures.txt: "kind file offset" per line,
where offset is the payload offset of a length byte to damage (-1: none).
"""
import os
import struct
import sys
import zlib


def short(text, cap):
    b = text.encode("latin-1")
    assert len(b) <= cap
    return bytes([len(b)]) + b + bytes(cap - len(b))


def free_short(text):
    b = text.encode("latin-1")
    return bytes([len(b)]) + b


def ip(a, b, c, d, port):
    return struct.pack("<H", 2) + struct.pack(">H", port) + bytes([a, b, c, d]) + bytes(8)


def frame(kind, payload):
    body = struct.pack("<hBB", len(payload), 1, kind) + payload
    return struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF) + body


def i32(v):
    return struct.pack("<i", v)


def player(n):
    rec = ip(127, 0, 0, 1, 4000 + n) + short("P%d" % n, 20) + struct.pack("<h", n + 1)
    rec += bytes([n % 5, n % 3, n % 2, 1, 2, 3, 0, 0, 0])
    assert len(rec) == 48
    return rec


def key(n):
    """A public key of 32 bytes (any bytes: the decoders do not judge keys)."""
    return bytes((n * 37 + i) & 0xFF for i in range(32))


def signature(n):
    """A signature of 64 bytes."""
    return bytes((n * 53 + i) & 0xFF for i in range(64))


def tick_text():
    # two commands in one tick: first text, then 0x01 id time text
    return "MOVE 1 2" + "\x01" + struct.pack("<ii", (2 << 28) | 7, 1234).decode("latin-1") + "STOP"


PROTOCOL = 39  # multiplayer/messages.h kProtocolVersion


def build():
    f = {}  # kind -> (payload, length byte offset)
    info = i32(PROTOCOL) + bytes([3, 12]) + short("Host", 20) + i32(-5) + bytes([1, 0]) + short("mymod", 20) + short("1.2", 10)
    f[1] = (info, 6)
    f[39] = (info, 6)
    f[0] = (b"", -1)
    f[2] = (i32(4) + i32(2) + i32(4) + bytes([1, 0, 0]) + i32(17), -1)
    f[3] = (bytes([1, 4]) + i32(4) + i32(2) + i32(30) + struct.pack("<H", 0x7) + i32(3) + i32(5) + i32(2) + bytes([0]), -1)
    join = i32(PROTOCOL) + short("Guest", 20) + ip(192, 168, 1, 5, 27963) + bytes([0]) + short("mymod", 20)
    join += struct.pack("<f", 1.5) + i32(0x1234) + i32(0) + short("secret", 25) + key(1)
    join += bytes(range(16)) + bytes(range(16, 32))  # the joiner's nonce, the cookie
    f[4] = (join, 4)
    f[5] = (bytes([6]) + short("othermod", 20) + key(2) + bytes(range(16)) + bytes(range(32, 48)), 1)
    f[6] = (b"", -1)
    f[7] = (short("Host\rGuest\r", 255), -1)  # every length byte fits capacity 255
    f[8] = (b"", -1)
    players = i32(9) + bytes([3, 1]) + player(0) + player(1) + player(2) + bytes(48 * 9)
    f[9] = (players, 6 + 16)
    f[10] = (b"", -1)
    opts = i32(3) + short("missions_multiplayer\\map1", 128) + i32(99) + i32(1) + i32(0) + bytes([1, 0])
    opts += bytes([(i * 7) & 0xFF for i in range(30)]) + bytes([0]) + bytes([1, 2, 3, 4, 5, 6, 7, 8]) + bytes([1])
    f[11] = (opts, 4)
    f[12] = (i32(41), -1)
    text = tick_text()
    # the entry's two command signatures, then the signer's slot and signature
    # (any bytes: the decoder does not judge signatures)
    batch = struct.pack("<h", 3) + i32(40) + bytes([0]) + free_short(text) + i32((1 << 28) | 3) + i32(1200)
    batch += bytes([2]) + signature(1) + signature(2) + bytes([0]) + bytes([1]) + signature(3)
    f[13] = (batch, 7)
    f[14] = (i32(2), -1)
    f[15] = (i32(1) + bytes([0, 0, 0, 0]) + i32(2) + i32(0) + short("hello there", 127), 16)
    f[16] = (bytes([4]) + bytes([0, 1] + [0] * 10), -1)
    f[17] = (b"", -1)
    f[18] = (b"", -1)
    f[19] = (bytes([1]), -1)
    f[20] = (bytes([4]), -1)
    f[22] = (bytes([17]) + i32(3) + i32(1) + i32(0) + i32(-1) + free_short("1;2;3"), 17)
    f[24] = (i32(0) + short("01\x01[Host]  hi", 127), 4)
    f[25] = (i32((1 << 28) | 1) + i32(5000) + free_short("BUILD 3 4") + signature(4), 8)
    f[26] = (bytes([2]), -1)
    f[27] = (i32(100) + i32(4) + i32(6), -1)
    f[28] = (i32(2) + i32(3) + i32(105), -1)
    f[29] = (i32(1), -1)
    f[32] = (b"", -1)
    f[33] = (bytes([1]), -1)
    ladder = i32(9) + bytes([0])
    for n in range(12):
        ladder += short("L%d" % n if n < 2 else "", 32) + i32(n * 10)
    f[34] = (ladder, 5)
    f[35] = (b"", -1)
    ps = i32(9) + bytes([0])
    for n in range(12):
        ps += bytes([n] * 14) + bytes([n % 2, 1 if n == 3 else 0])
    f[36] = (ps, -1)
    f[37] = (b"", -1)
    f[38] = (b"", -1)
    f[40] = (i32(9) + b"".join(key(n) if n < 3 else bytes(32) for n in range(12)), -1)
    f[41] = (b"", -1)
    return f


SIZES = {1: 65, 39: 65, 2: 19, 3: 29, 4: 165, 5: 86, 40: 388, 7: 256, 9: 582, 11: 187, 15: 144, 16: 13,
         24: 132, 27: 12, 28: 12, 34: 449, 36: 197}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    fixtures = build()
    assert len(fixtures) == 38
    lines = []
    for kind in sorted(fixtures):
        payload, offset = fixtures[kind]
        if kind in SIZES:
            assert len(payload) == SIZES[kind], (kind, len(payload))
        name = "kind_%02d.bin" % kind
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(frame(kind, payload))
        lines.append("%d %s %d" % (kind, name, offset))
    with open(os.path.join(out, "fixtures.txt"), "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
