#!/usr/bin/env python3
"""Writes the seed corpora of the pak and WAV fuzz targets: valid files and
the damaged forms the readers must refuse. Run from this folder."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))
import pak_check as pc  # noqa: E402


def save(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def eih(tag, s1=3, s2=5, official=1):
    sc = pc.encrypt(tag, s1, s2)
    return b"KVP3\x01\x00EIH2" + bytes([s1, s2]) + struct.pack("<H", len(sc)) + sc + bytes([official])


text = b"line one\r\nline two\r\n" * 20
mono = pc.tone(2100, 3)[:2048]
body = pc.adpcm_encode(mono, 1)
wav_member = struct.pack("<4sI4s4sIHHIIHH4sIBiiBI", b"RIFF", 36 + 2048, b"WAVE", b"fmt ", 16, 1, 1, 22050, 44100, 2,
                         16, b"data", 2048, 1, -1, -1, 0, len(body)) + body
members = [("Texts\\a.txt", 2, pc.xor_first_word(zlib.compress(text, 9)), len(text)),
           ("pad.bin", 3, pc.xor_pad(b"padded" * 10), 60),
           ("plain.bin", 0, b"plain", 5),
           ("Sounds\\s.wav", 1, wav_member, 44 + 2048)]
valid = pc.write_archive(members, eih(b"Seed1"))
out = "pak_reader_corpus"
save(out, "valid_eih.kvp", valid)
save(out, "valid_kvp2.kvp", pc.write_archive(members, b"KVP2Tag12\x00\x00\x00\x00"))
save(out, "valid_plain_trailer.kvp", pc.write_archive(members[:2], b""))
save(out, "truncated.kvp", valid[:len(valid) // 2])
ten = [("m%d" % i, 0, b"x", 1) for i in range(10)]
v4 = bytearray(pc.write_archive(ten, b""))
v4[len(v4) - 12] = 4
save(out, "version4_count10.kvp", bytes(v4))
short = list(members)
short[0] = (short[0][0], 2, short[0][2], short[0][3] + 1)
save(out, "method2_one_byte_short.kvp", pc.write_archive(short, b""))
bad_eih = bytearray(valid)
bad_eih[len(bad_eih) - len(eih(b"Seed1")) + 12] = 0xFF  # tag length beyond the block
save(out, "eih_tag_too_long.kvp", bytes(bad_eih))
outside = bytearray(pc.write_archive([("far", 0, b"abc", 3)], b""))
save(out, "header_size_too_big.kvp", bytes(outside[:-20]) + struct.pack("<5I", 0x7FFFFFFF, 152, 5, 1, 0))
short_wav = list(members)
short_wav[3] = ("Sounds\\s.wav", 1, wav_member[:300], 44 + 2048)
save(out, "wav_blocks_cut.kvp", pc.write_archive(short_wav, b""))
save(out, "tiny.kvp", b"\x00\x00\x00\x00")

out = "wav_reader_corpus"
save(out, "plain.wav", pc.wav_file(pc.tone(600, 1)))
save(out, "stereo.wav", pc.wav_file(pc.tone(800, 2), channels=2))
save(out, "cue_one.wav", pc.wav_file(pc.tone(400, 3), cues=(10,)))
save(out, "cue_two.wav", pc.wav_file(pc.tone(400, 3), cues=(50, 10)))
save(out, "stored_adpcm.bin", wav_member)
huge = bytearray(pc.wav_file(pc.tone(200, 4)))
huge += b"LIST" + struct.pack("<I", 0xFFFFFFF0)
save(out, "huge_chunk.wav", bytes(huge))
bad_cue = bytearray(pc.wav_file(pc.tone(200, 5), cues=(1, 2)))
struct.pack_into("<I", bad_cue, 44 + 200 + 8, 0x7FFFFFFF)  # cue count far beyond the chunk
save(out, "cue_count_huge.wav", bytes(bad_cue))
save(out, "stored_cut.bin", wav_member[:80])
save(out, "not_riff.wav", b"hello, not a wave file at all")


def stored_member(pcm, channels, compressed, loop_start=-1, loop_end=-1, loop_to_end=0):
    """A WAV member as the archive stores it, plain or ADPCM, with a loop region."""
    body = pc.adpcm_encode(pcm, channels) if compressed else pcm
    return struct.pack("<4sI4s4sIHHIIHH4sIBiiBI", b"RIFF", 36 + len(pcm), b"WAVE", b"fmt ", 16, 1, channels, 22050,
                       44100 * channels, 2 * channels, 16, b"data", len(pcm), 1 if compressed else 0, loop_start,
                       loop_end, loop_to_end, len(body)) + body


save(out, "stored_looped.bin", stored_member(pc.tone(2048, 6), 1, False, 400, 1600))
save(out, "stored_loop_to_end.bin", stored_member(pc.tone(2048, 7), 1, False, 512, 2048, 1))
save(out, "stored_loop_empty.bin", stored_member(pc.tone(1024, 8), 1, False, 700, 700))
save(out, "stored_adpcm_looped.bin", stored_member(pc.tone(4096, 9), 1, True, 1024, 3072))
save(out, "stored_adpcm_stereo.bin", stored_member(pc.tone(4096, 10), 2, True))
save(out, "stored_adpcm_loop_outside.bin", stored_member(pc.tone(2048, 11), 1, True, 100, 999999))
