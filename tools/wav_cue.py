#!/usr/bin/env python3
"""Appends a "cue " chunk with loop points to a WAV file.

    wav_cue.py <file.wav> <first sample> [<second sample>]

One point loops from it to the end of the data (and the wave fades when
stopped); two points loop the region between them.
"""
import struct
import sys


def main():
    path = sys.argv[1]
    points = [int(p) for p in sys.argv[2:4]]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("wav_cue: %s is no WAV file" % path)
    chunk = struct.pack("<4sII", b"cue ", 4 + 24 * len(points), len(points))
    for i, p in enumerate(points):
        chunk += struct.pack("<II4sIII", i + 1, p, b"data", 0, 0, p)
    if len(data) % 2:
        data += b"\0"
    data += chunk
    struct.pack_into("<I", data, 4, len(data) - 8)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
