#!/usr/bin/env python3
"""An independent check of the .KVP archive format, written from the format
description alone with Python's zlib, struct and audioop.

It (1) has our builder pack a folder and reads the archive back on its own,
comparing every member with its source and our IMA ADPCM codes with those of
audioop, and (2) writes archives of its own, with every storage method and
both trailer forms, which our reader must read back exactly.

usage: pak_check.py <pak_check_tool>
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import warnings
import zlib

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

PAD_SEED = 0x4B565033
PAD_SIZE = 5789


def scramble_pad():
    state, pad = PAD_SEED, bytearray()
    for _ in range(PAD_SIZE):
        state = (state * 134775813 + 1) & 0xFFFFFFFF
        pad.append((state * 255) >> 32)
    return bytes(pad)


PAD = scramble_pad()


def xor_pad(data):
    return bytes(b ^ PAD[i % PAD_SIZE] for i, b in enumerate(data))


def xor_first_word(stream):
    if len(stream) <= 4:
        return stream
    crc = zlib.crc32(stream[4:]) & 0xFFFFFFFF
    word = struct.unpack_from("<I", stream)[0] ^ crc
    return struct.pack("<I", word) + stream[4:]


# The trailer tag scrambler: two keys, the digits 1-9 of the 15-digit decimal
# text of a fixed function of each key selector.
def make_key(first, selector):
    value = math.sqrt(selector + 2.0) * 31.0 / 7.0 if first else math.sqrt(3.0 * selector + 5.0) / 13.0 + 2.0
    return "".join(c for c in "%.15g" % value if c in "123456789")


def add_key_digits(key, text, reverse):
    src = text[::-1] if reverse else text
    return bytes((c + int(key[i % len(key)])) % 256 for i, c in enumerate(src))


def remove_key_digits(key, text, reverse):
    out = bytes((c - int(key[i % len(key)])) % 256 for i, c in enumerate(text))
    return out[::-1] if reverse else out


def encrypt(tag, s1, s2):
    return add_key_digits(make_key(False, s2), add_key_digits(make_key(True, s1), tag, False), True)


def decrypt(data, s1, s2):
    return remove_key_digits(make_key(True, s1), remove_key_digits(make_key(False, s2), data, True), False)


def read_archive(data):
    """Returns (entries, tag, official); entries are dicts."""
    tag, official, trailer = b"", False, 0
    if data[-13:-9] == b"KVP2":
        trailer = 13
        raw = data[-9:]
        n = 0
        while n < 9 and chr(raw[n]).isalnum() and raw[n] < 128:
            n += 1
        tag = raw[:n]
    else:
        for d in range(0, 51):
            if len(data) >= d + 6 and data[len(data) - d - 6:len(data) - d][:4] == b"KVP3":
                if d > 0:
                    trailer = d + 6
                    eih = data[len(data) - d:]
                    if eih[:4] in (b"EIH1", b"EIH2"):
                        s1, s2, n = eih[4], eih[5], struct.unpack_from("<H", eih, 6)[0]
                        tag = decrypt(eih[8:8 + n], s1, s2)
                        if eih[:4] == b"EIH2":
                            official = eih[8 + n] != 0
                break
    end = len(data) - trailer
    packed, unpacked, version, count, reserved = struct.unpack_from("<5I", data, end - 20)
    assert version == 5 and reserved == 0, (version, reserved)
    assert unpacked == count * 152
    table = zlib.decompress(data[end - 20 - packed:end - 20])
    assert len(table) == unpacked
    entries = []
    for i in range(count):
        e = table[i * 152:(i + 1) * 152]
        mark, method, _, date, stored, size, offset, link, nlen = struct.unpack_from("<HBBiiiiIB", e)
        assert mark == 2573 and link == 0 and nlen <= 127
        assert e[25 + nlen:] == bytes(127 - nlen), "name area not cleared"
        entries.append(dict(name=e[25:25 + nlen].decode("latin-1"), method=method, date=date, stored=stored,
                            size=size, offset=offset, data=data[offset:offset + stored]))
    return entries, tag.decode("latin-1"), official


def wav_file(pcm, channels=1, bits=16, rate=22050, cues=()):
    align = channels * bits // 8
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, channels, rate, rate * align, align, bits)
    body = b"WAVE" + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    if cues:
        body += b"cue " + struct.pack("<II", 4 + 24 * len(cues), len(cues))
        for i, c in enumerate(cues):
            body += struct.pack("<II4sIII", i + 1, c, b"data", 0, 0, c)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(nbytes, seed):
    out = bytearray()
    s = seed
    for i in range(nbytes // 2):
        s = (s * 1103515245 + 12345) & 0xFFFFFFFF
        v = int(9000 * math.sin(i * 0.03 * seed)) + ((s >> 16) % 3000) - 1500
        out += struct.pack("<h", v)
    return bytes(out)


def channel(pcm, which, channels):
    if channels == 1:
        return pcm
    return b"".join(pcm[i:i + 2] for i in range(2 * which, len(pcm), 4))


def adpcm_encode(pcm, channels):
    """Stored ADPCM data of PCM (rounded down already): blocks of 2048 bytes."""
    out = bytearray()
    states = [None, None]
    for at in range(0, len(pcm), 2048):
        block = pcm[at:at + 2048]
        codes, tail = b"", b""
        for ch in range(channels):
            c, states[ch] = audioop.lin2adpcm(channel(block, ch, channels), 2, states[ch])
            codes += c
        for ch in range(2):
            val, idx = states[ch] if ch < channels and states[ch] else (0, 0)
            tail += struct.pack("<hB", val, idx)
        out += codes + tail
    return bytes(out)


def adpcm_decode(stored, data_size, channels):
    out = bytearray()
    at, states = 0, [None, None]
    while len(out) < data_size:
        c = min(518, len(stored) - at)
        codes = stored[at:at + c - 6]
        half = len(codes) // channels
        chans = []
        for ch in range(channels):
            pcm, states[ch] = audioop.adpcm2lin(codes[ch * half:(ch + 1) * half], 2, states[ch])
            chans.append(pcm)
        # The state stored after the block is the decoder's state.
        for ch in range(channels):
            val, idx = struct.unpack_from("<hB", stored, at + c - 6 + 3 * ch)
            assert (val, idx) == states[ch], ("state", (val, idx), states[ch])
            states[ch] = (val, idx)
        if channels == 1:
            out += chans[0]
        else:
            for i in range(0, len(chans[0]), 2):
                out += chans[0][i:i + 2] + chans[1][i:i + 2]
        at += c
    return bytes(out[:data_size])


def check_builder(tool, tmp):
    src = os.path.join(tmp, "src")
    os.makedirs(os.path.join(src, "Sub"))
    files = {
        "readme.txt": b"Korvath data\r\n" * 200,
        "Sub/noise.bin": bytes((i * 7919 + (i >> 3)) % 256 for i in range(3000)),
        "mono.wav": wav_file(tone(4098, 1)),
        "stereo.WAV": wav_file(tone(6150, 2), channels=2),
        "eight.wav": wav_file(bytes(range(256)) * 3, bits=8),
        "loop.wav": wav_file(tone(1000, 3), cues=(40,)),
    }
    for name, data in files.items():
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    archive = os.path.join(tmp, "built")
    subprocess.run([tool, "build", src, archive], check=True, stdout=subprocess.DEVNULL)
    with open(archive + ".KVP", "rb") as f:
        data = f.read()
    entries, tag, official = read_archive(data)
    assert tag == "" and not official
    by_name = {e["name"]: e for e in entries}
    assert sorted(by_name) == sorted(n.replace("/", "\\") for n in files), sorted(by_name)
    end = 0
    for e in entries:
        assert e["offset"] == end, "members follow one another from offset 0"
        end += e["stored"]
    for name, source in files.items():
        e = by_name[name.replace("/", "\\")]
        assert e["size"] == len(source)
        if not name.lower().endswith(".wav"):
            assert e["method"] == 2
            assert zlib.decompress(xor_first_word(e["data"])) == source, name
            continue
        assert e["method"] == 1, name
        h = struct.unpack_from("<4sI4s4sIHHIIHH4sIBiiBI", e["data"])
        (riff, riff_size, wave, fmt, fmt_size, tag_, chans, rate, bps, align, bits, dat, data_size, compressed,
         loop_start, loop_end, loop_to_end, stored_size) = h
        assert (riff, wave, fmt, dat) == (b"RIFF", b"WAVE", b"fmt ", b"data")
        assert riff_size == struct.unpack_from("<I", source, 4)[0]
        pcm = source[44:44 + struct.unpack_from("<I", source, 40)[0]]
        body = e["data"][58:]
        assert len(body) == stored_size
        if bits == 8 or name == "loop.wav":
            assert compressed == 0 and body == pcm and data_size == len(pcm)
            if name == "loop.wav":
                assert (loop_start, loop_end, loop_to_end) == (80, len(pcm), 1), (loop_start, loop_end)
            continue
        assert compressed == 1 and (loop_start, loop_end) == (-1, -1)
        rounded = len(pcm) - len(pcm) % (8 if chans == 2 else 4)
        assert data_size == rounded
        blocks = (rounded + 2047) // 2048
        assert stored_size == rounded // 4 + 6 * blocks
        # Our codes are exactly audioop's IMA ADPCM codes.
        assert body == adpcm_encode(pcm[:rounded], chans), name + ": codes differ from audioop"
        adpcm_decode(body, data_size, chans)
    print("builder archive: %d members read independently" % len(entries))


def write_archive(members, trailer):
    out, table = bytearray(), bytearray()
    for name, method, stored, size in members:
        raw = name.encode("latin-1")
        entry = struct.pack("<HBBiiiiIB", 2573, method, 0, 0x5A210000, len(stored), size, len(out), 0, len(raw))
        entry += raw + bytes(127 - len(raw))
        table += entry
        out += stored
    packed = zlib.compress(bytes(table), 9)
    out += packed + struct.pack("<5I", len(packed), len(table), 5, len(members), 0)
    return bytes(out) + trailer


def check_reader(tool, tmp):
    text = b"A text member, stored by another writer.\r\n" * 40
    secret = bytes(range(256)) * 30
    plain = b"\x00\x01plain bytes"
    mono = tone(5000, 4)[:4096]
    stereo = tone(4104, 5)[:4096]
    members = [
        ("Texts\\zlib.txt", 2, xor_first_word(zlib.compress(text, 9)), len(text)),
        ("pad.bin", 3, xor_pad(secret), len(secret)),
        ("plain.bin", 0, plain, len(plain)),
    ]
    wavs = {}
    for name, pcm, chans in (("Sounds\\mono.wav", mono, 1), ("Sounds\\stereo.wav", stereo, 2)):
        body = adpcm_encode(pcm, chans)
        header = struct.pack("<4sI4s4sIHHIIHH4sIBiiBI", b"RIFF", 36 + len(pcm), b"WAVE", b"fmt ", 16, 1, chans, 22050,
                             22050 * 2 * chans, 2 * chans, 16, b"data", len(pcm), 1, -1, -1, 0, len(body))
        members.append((name, 1, header + body, 44 + len(pcm)))
        wavs[name] = adpcm_decode(body, len(pcm), chans)
    tag = b"Py2Edition"
    scrambled = encrypt(tag, 4, 6)
    assert decrypt(scrambled, 4, 6) == tag
    trailers = {
        "eih": (b"KVP3" + struct.pack("<H", 1) + b"EIH2" + bytes([4, 6]) + struct.pack("<H", len(scrambled)) +
                scrambled + b"\x01", "Py2Edition", 1),
        "kvp2": (b"KVP2" + b"Ed9x-\x00\x00\x00\x00", "Ed9x", 0),
    }
    for kind, (trailer, want_tag, want_official) in trailers.items():
        base = os.path.join(tmp, "py_" + kind)
        with open(base + ".KVP", "wb") as f:
            f.write(write_archive(members, trailer))
        out = os.path.join(tmp, "out_" + kind)
        os.makedirs(out)
        lines = subprocess.run([tool, "dump", base, out], check=True, capture_output=True, text=True).stdout.splitlines()
        assert lines[0] == "TAG " + want_tag, lines[0]
        assert lines[1] == "OFFICIAL %d" % want_official, lines[1]
        got = {}
        for line in lines[2:]:
            _, index, method, size, stored, name = line.split(" ", 5)
            got[name] = index
        assert sorted(got) == sorted(m[0] for m in members), sorted(got)
        expected = {"Texts\\zlib.txt": text, "pad.bin": secret, "plain.bin": plain}
        for name, want in expected.items():
            with open(os.path.join(out, got[name] + ".bin"), "rb") as f:
                assert f.read() == want, name
        for name, want in wavs.items():
            with open(os.path.join(out, got[name] + ".pcm"), "rb") as f:
                assert f.read() == want, name + ": PCM differs from audioop's decoding"
    print("python archives: read back by our reader")


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        check_builder(tool, tmp)
        check_reader(tool, tmp)
    print("pak format check passed")


if __name__ == "__main__":
    main()
