#!/usr/bin/env python3
"""An independent check of the installer's payload format, written from the
format description alone with Python's struct and zlib.

It (1) has make_payload pack files of every kind and reads the archives back
on its own, (2) reads the sample installer that the build packed, (3) runs a
copy of it unattended and decodes the install.log it writes, (4) runs Setup in
uninstall mode on that log, and (5) writes payloads of its own, sound and
damaged, which Setup must accept or refuse with the verification message.

usage: payload_check.py <make_payload> <Setup> <sample Setup> <game folder> <log key>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BIG = 0x4600000
TRAILER = 16


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def check(cond, text):
    if not cond:
        fail(text)


def read_payload(path):
    """Trailer, directory and every entry's content, checked as it goes."""
    with open(path, "rb") as f:
        data = f.read()
    check(len(data) >= TRAILER, path + ": shorter than a trailer")
    magic, version, count, base, diroff = struct.unpack_from("<4sHHII", data, len(data) - TRAILER)
    check(magic == b"ZURA", path + ": magic %r" % magic)
    check(version == 1, path + ": version %d" % version)
    check(base <= diroff <= len(data) - TRAILER, path + ": offsets")
    pos, entries = diroff, []
    for _ in range(count):
        (n,) = struct.unpack_from("<H", data, pos)
        name = data[pos + 2:pos + 2 + n].decode("cp1252")
        crc, offset, stored, size, group = struct.unpack_from("<IIIIH", data, pos + 2 + n)
        pos += 2 + n + 18
        entries.append(dict(name=name, crc=crc, offset=offset, stored=stored, size=size, group=group))
    check(pos == len(data) - TRAILER, path + ": directory does not end at the trailer")
    for e in entries:
        length = e["stored"] if e["stored"] else e["size"]
        if length == 0:
            check(e["offset"] == 0 and e["crc"] == 0, e["name"] + ": empty entry with offset or CRC")
            e["content"] = b""
            continue
        check(base <= e["offset"] and e["offset"] + length <= diroff, e["name"] + ": data outside its place")
        raw = data[e["offset"]:e["offset"] + length]
        check(zlib.crc32(raw) == e["crc"], e["name"] + ": CRC")
        if e["stored"]:
            check(e["size"] < BIG, e["name"] + ": big entry packed")
            check(raw[0] == 0x78 and raw[1] == 0xDA, e["name"] + ": not a level-9 zlib stream")
            content = zlib.decompress(raw)
            check(len(content) == e["size"], e["name"] + ": unpacked size")
            check(e["stored"] <= e["size"], e["name"] + ": packing that did not pay was kept")
        else:
            content = raw
            if e["size"] < BIG:
                check(len(zlib.compress(content, 9)) > e["size"], e["name"] + ": raw although packing pays")
        e["content"] = content
    return dict(base=base, entries=entries, size=len(data))


def string16(data, pos):
    (n,) = struct.unpack_from("<H", data, pos)
    return data[pos + 2:pos + 2 + n].decode("cp1252"), pos + 2 + n


INFO_FIELDS = ["SetupTitle", "SetupShortTitle", "SetupExeName", "UninstallExeName", "LogPrefix", "InstallDir",
               "ChangeLog", "#InstallDirRegRoot", "InstallDirRegKey", "InstallDirRegValue", "PagesName",
               "UninstallPagesName", "#UninstallMode", "#BuildUninstaller"]


def decode_setupinfo(data):
    rec, pos = {}, 0
    for f in INFO_FIELDS:
        if f.startswith("#"):
            rec[f[1:]] = data[pos]
            pos += 1
        else:
            rec[f], pos = string16(data, pos)
    check(pos == len(data), "SetupInfo: bytes after the last field")
    return rec


def encode_setupinfo(rec):
    out = b""
    for f in INFO_FIELDS:
        if f.startswith("#"):
            out += bytes([rec.get(f[1:], 0)])
        else:
            t = rec.get(f, "").encode("cp1252")
            out += struct.pack("<H", len(t)) + t
    return out


def decode_lines(data):
    (count,), pos, lines = struct.unpack_from("<H", data, 0), 2, []
    for _ in range(count):
        cmd, src, n = struct.unpack_from("<iii", data, pos)
        pos += 12
        params = []
        for _ in range(n):
            p, pos = string16(data, pos)
            params.append(p)
        lines.append((cmd, src, params))
    check(pos == len(data), "CompiledLines: bytes after the last line")
    return lines


def encode_lines(lines):
    out = struct.pack("<H", len(lines))
    for cmd, src, params in lines:
        out += struct.pack("<iii", cmd, src, len(params))
        for p in params:
            b = p.encode("cp1252")
            out += struct.pack("<H", len(b)) + b
    return out


def write_payload(path, front, entries):
    """Our own writer: entries of (name, content, group)."""
    out = bytearray(front)
    records = []
    for name, content, group in entries:
        if not content:
            records.append((name, 0, 0, 0, 0, group))
            continue
        packed = zlib.compress(content, 9) if len(content) < BIG else None
        stored = packed if packed is not None and len(packed) <= len(content) else content
        records.append((name, zlib.crc32(stored), len(out), len(packed) if stored is packed else 0, len(content),
                        group))
        out += stored
    diroff = len(out)
    for name, crc, offset, stored, size, group in records:
        b = name.encode("cp1252")
        out += struct.pack("<H", len(b)) + b + struct.pack("<IIIIH", crc, offset, stored, size, group)
    out += struct.pack("<4sHHII", b"ZURA", 1, len(records), len(front), diroff)
    with open(path, "wb") as f:
        f.write(out)
    os.chmod(path, 0o755)


def unscramble(key, data):
    return bytes((b - int(key[i % len(key)])) % 256 for i, b in enumerate(data)).decode("cp1252")


def decode_install_log(path, key):
    with open(path, "rb") as f:
        data = f.read()
    counts = struct.unpack_from("<HHH", data, 0)
    pos, lists = 6, []
    for c in counts:
        items = []
        for _ in range(c):
            (n,) = struct.unpack_from("<H", data, pos)
            items.append(unscramble(key, data[pos + 2:pos + 2 + n]))
            pos += 2 + n
        lists.append(items)
    check(pos == len(data), "install.log: bytes after the last text")
    return lists


def run_setup(program, args, work):
    env = dict(os.environ, KORV_HEADLESS="1", XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), SDL_VIDEODRIVER="dummy")
    r = subprocess.run([program] + args, env=env, capture_output=True)
    # Bytes, not text mode: the messages hold carriage returns.
    return r.returncode, (r.stdout + r.stderr).decode("cp1252", errors="replace")


def main():
    make_payload, setup, sample, game, key = sys.argv[1:6]
    check(len(key) == 244 and key.isdigit(), "log key")
    work = tempfile.mkdtemp(prefix="korv_payload_check_")
    try:
        # (1) Files of every kind, packed by the tool.
        src = os.path.join(work, "src")
        os.makedirs(os.path.join(src, "sub"))
        files = {
            "one.bin": b"x",
            "empty.txt": b"",
            "text.txt": b"Korvath " * 2000,
            "noise.bin": os.urandom(5000),
            "sub\\nested.txt": b"nested file\r\n" * 50,
        }
        for name, content in files.items():
            with open(os.path.join(src, *name.split("\\")), "wb") as f:
                f.write(content)
        big = os.path.join(src, "big.bin")
        with open(big, "wb") as f:
            f.truncate(BIG)
            f.seek(BIG - 3)
            f.write(b"end")
        out = os.path.join(work, "packed.payload")
        r = subprocess.run([make_payload, "--out", out, "--group", "1", "--dir", src, "--group", "2",
                            "alias.txt=" + os.path.join(src, "text.txt")], capture_output=True, text=True)
        check(r.returncode == 0, "make_payload: " + r.stderr)
        p = read_payload(out)
        check(p["base"] == 0, "bare archive with a base offset")
        by_name = {e["name"]: e for e in p["entries"]}
        for name, content in files.items():
            check(by_name[name]["content"] == content and by_name[name]["group"] == 1, name + ": content or group")
        check(by_name["one.bin"]["stored"] == 0, "1-byte entry packed")
        check(by_name["noise.bin"]["stored"] == 0, "noise packed")
        check(by_name["text.txt"]["stored"] > 0, "text stored raw")
        b = by_name["big.bin"]
        check(b["stored"] == 0 and b["size"] == BIG and b["content"].endswith(b"end"), "big entry")
        check(b["crc"] != 0, "big entry without its CRC")
        check(by_name["alias.txt"]["group"] == 2, "group of a named file")
        os.remove(out)
        os.remove(big)

        # (2) The sample installer of the build.
        s = read_payload(sample)
        check(s["base"] == os.path.getsize(setup), "sample base offset is not the program's length")
        group0 = {e["name"]: e for e in s["entries"] if e["group"] == 0}
        info = decode_setupinfo(group0["SetupInfo"]["content"])
        check(info["SetupExeName"] == "Setup" and info["UninstallMode"] == 0, "sample SetupInfo %r" % info)
        lines = decode_lines(group0["CompiledLines"]["content"])
        check(any(cmd == 7 for cmd, _, _ in lines), "sample script without a file command")
        game_entries = [e for e in s["entries"] if e["group"] == 1]
        check(any(e["name"] == "Data1.KVP" for e in game_entries), "sample without Data1.KVP")
        for e in game_entries:
            with open(os.path.join(game, *e["name"].split("\\")), "rb") as f:
                check(f.read() == e["content"], e["name"] + ": differs from the game folder")

        # (3) The sample installer, unattended.
        run_dir = os.path.join(work, "run")
        os.makedirs(run_dir)
        program = os.path.join(run_dir, "Setup")
        shutil.copy2(sample, program)
        prefix = os.path.join(work, "prefix")
        code, text = run_setup(program, ["--prefix", prefix], work)
        check(code == 0, "sample Setup failed: " + text)
        install = os.path.join(prefix, info["InstallDir"].replace("$PROGRAMFILES\\", "").replace("\\", "/"))
        log = os.path.join(install, info["LogPrefix"] + "install.log")
        check(os.path.isfile(log), "no " + log + ": " + text)
        files_l, reg_l, folders_l = decode_install_log(log, key)
        check(install.rstrip("/") + "/" in folders_l, "install folder not in the log: %r" % folders_l)

        # (4) Uninstall mode on that log, from an external archive.
        uinfo = os.path.join(work, "uninstall.txt")
        with open(uinfo, "w") as f:
            f.write("SetupExeName=Setup\nUninstallMode=1\nLogPrefix=%s\nInstallDir=%s\n" % (info["LogPrefix"], install))
        upay = os.path.join(work, "uninstall.payload")
        r = subprocess.run([make_payload, "--out", upay, "--setupinfo", uinfo], capture_output=True, text=True)
        check(r.returncode == 0, "make_payload: " + r.stderr)
        code, text = run_setup(setup, [upay, "--prefix", prefix], work)
        check(code == 0 and "uninstall list of" in text and "%d folders" % len(folders_l) in text,
              "uninstall mode: " + text)

        # (5) Payloads of our own writer: a sound one and a damaged one.
        with open(setup, "rb") as f:
            front = f.read()
        own_info = encode_setupinfo(dict(SetupTitle="Own", SetupExeName="Setup", InstallDir="C:\\Own\\",
                                         BuildUninstaller=1))
        own_lines = encode_lines([(15, 0, ["hello"]), (7, 1, ["game", "1"]), (0, -1, ["end"])])
        entries = [("SetupInfo", own_info, 0), ("CompiledLines", own_lines, 0),
                   ("readme.txt", b"read me " * 300, 1), ("tiny", b"t", 1)]
        own = os.path.join(run_dir, "Setup")
        write_payload(own, front, entries)
        code, text = run_setup(own, ["--prefix", prefix], work)
        check(code == 0, "our own payload refused: " + text)
        check(os.path.isfile(os.path.join(prefix, "Own", "install.log")), "our own payload: no install.log")
        data = bytearray(open(own, "rb").read())
        readme = read_payload(own)["entries"][2]
        data[readme["offset"] + 5] ^= 0x40
        open(own, "wb").write(data)
        code, text = run_setup(own, ["--prefix", prefix], work)
        expected = "Error: Verification Failed. Setup is corrupt.\nID: 2 Filename: readme.txt"
        check(code == 1 and expected in text.replace("\r", "\n"), "damaged payload: " + repr(text))
        print("payload format checks passed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
