#!/usr/bin/env python3
"""Writes code.bin and crc.bin of a small hand-assembled mission program,
independently of the game's own writer, from the cache layout alone.

The program: GLOBAL Counter; the 'starting' block sets Counter := 42; a timed
trigger every 10 ticks logs the string "hello" through DebugLog (built-in
359) and stays enabled; a handler of event 23 logs Counter. A block record of
kind 3 stands before the 'starting' block and must be skipped.
"""
import struct
import sys

ENABLE, PUSH, PPUSH, LD_GLOB, LD_ADDR_GLOB = 5, 46, 51, 53, 63
ST_TO_ADDR, LD_INT, LD_STRING, CALL_KV, END = 68, 69, 71, 72, 75

code = []
starting = len(code)
# Variable and built-in operands are an index followed by two zero words.
code += [LD_ADDR_GLOB, 1, 0, 0, PUSH, LD_INT, 42, ST_TO_ADDR, END]
timed = len(code)
code += [LD_STRING, 1, PPUSH, CALL_KV, 359, 0, 0, ENABLE, END]
handler = len(code)
code += [LD_GLOB, 1, 0, 0, PPUSH, CALL_KV, 359, 0, 0, END]


def i32(v):
    return struct.pack('<i', v)


def trigger(position, mark=0, period=1, start=0, enabled=1, source=0, line=1):
    return (i32(position) + i32(mark) + i32(period) + i32(start) + bytes([enabled]) + b'\0\0\0' +
            i32(source) + bytes([line & 0xff]))


out = bytearray()
out += i32(1) + i32(0) + i32(0)  # GLOBAL, EXPORT, MODULE variables
out += bytes([3])                # a block kind without an entry
out += bytes([1]) + trigger(starting, line=2)
out += bytes([0])
out += i32(1) + trigger(timed, period=10, line=3)
out += i32(23) + trigger(handler, line=4) + i32(0)
out += i32(len(code)) + b''.join(i32(w) for w in code)
strings = [b'hello']
out += i32(len(strings)) + b''.join(i32(len(s)) + s for s in strings)
for names in ([b'Counter'], [], []):
    out += i32(len(names)) + b''.join(bytes([len(n)]) + n for n in names)

folder = sys.argv[1] if len(sys.argv) > 1 else '.'
with open(folder + '/code.bin', 'wb') as f:
    f.write(out)
with open(folder + '/crc.bin', 'wb') as f:
    f.write(struct.pack('<I', 0x2a8c8eb6) + b'\0\0\0\0')
