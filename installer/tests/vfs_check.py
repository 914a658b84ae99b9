#!/usr/bin/env python3
"""An independent check of the VFS update, written from the archive layout
alone with Python's struct, zlib and hashlib.

It builds a VFS archive and its .ht file of its own, has make_payload compile
an install script whose vfsupdate adds and replaces files in it, runs Setup
unattended, and reads the result on its own: every file's content, the folder
records, the freed blocks, the MD5 digest of bytes 44 to the end and the
rebuilt hash file (h * 65599 + c). A second script names an archive that does
not exist: "Error: Unable to find <...>" and the run stops there. A third
ends with the archive kept open, which the end of the script writes.

usage: vfs_check.py <make_payload> <Setup>
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BS, COUNT, ROOTS = 256, 400, 6
HEAD = 48 + 256 + 4
TABLE = HEAD
ROOT = TABLE + 8 * COUNT
DATA = ROOT + 88 * ROOTS


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def check(cond, text):
    if not cond:
        fail(text)


def record(name, attr, first, stored, unpacked):
    return name.encode("cp1252").ljust(68, b"\0") + struct.pack("<IIIII", attr, 0x5A210000, first, stored, unpacked)


class Writer:
    """Builds an archive: blocks handed out in order."""

    def __init__(self):
        self.data = bytearray(DATA + BS * COUNT)
        struct.pack_into("<IIIIIII", self.data, 0, 0x31534656, BS, COUNT, ROOTS, 11, 22, 33)
        struct.pack_into("<I", self.data, 44, 256)
        self.data[48:48 + 12] = b"our own text"
        self.next = 0
        self.roots = 0

    def chain(self, content):
        n = max(1, (len(content) + BS - 1) // BS)
        first = self.next + 1
        for k in range(n):
            b = self.next
            nxt = b + 2 if k + 1 < n else -1
            struct.pack_into("<Ii", self.data, TABLE + 8 * b, 1, nxt)
            piece = content[k * BS:(k + 1) * BS]
            self.data[DATA + b * BS:DATA + b * BS + len(piece)] = piece
            self.next += 1
        return first

    def root(self, rec):
        self.data[ROOT + 88 * self.roots:ROOT + 88 * (self.roots + 1)] = rec
        self.roots += 1

    def finish(self, path):
        struct.pack_into("<I", self.data, HEAD - 4, self.next)
        self.data[28:44] = hashlib.md5(bytes(self.data[44:])).digest()
        with open(path, "wb") as f:
            f.write(self.data)


def path_hash(path):
    i = path.rfind("\\")
    if i >= 0:
        path = path[:i] + "/" + path[i + 1:]
    h = 0
    for c in path.encode("cp1252"):
        h = (h * 65599 + c) & 0xFFFFFFFF
    return h


def read_archive(path):
    with open(path, "rb") as f:
        data = f.read()
    ident, bs, count, roots = struct.unpack_from("<IIII", data, 0)
    kept = struct.unpack_from("<III", data, 16)
    t = struct.unpack_from("<I", data, 44)[0]
    in_use = struct.unpack_from("<I", data, 48 + t)[0]
    table = 48 + t + 4
    root = table + 8 * count
    start = root + 88 * roots
    blocks = [struct.unpack_from("<Ii", data, table + 8 * i) for i in range(count)]
    owned = {}

    def chain_bytes(name, first, size):
        out, b, n = b"", first, 0
        while True:
            check(1 <= b <= count and blocks[b - 1][1] != 0, name + ": chain into block %d" % b)
            check(b not in owned, name + ": block %d also owned by %s" % (b, owned.get(b)))
            owned[b] = name
            out += data[start + (b - 1) * bs:start + b * bs]
            n += 1
            if blocks[b - 1][1] == -1:
                break
            b = blocks[b - 1][1]
        check(n == max(1, (size + bs - 1) // bs), name + ": %d blocks for %d bytes" % (n, size))
        return out[:size]

    def decode(raw):
        name = raw[:65].split(b"\0")[0].decode("cp1252")
        attr, date, first, stored, unpacked = struct.unpack_from("<IIIII", raw, 68)
        check(raw[65:68] == b"\0\0\0", name + ": bytes 65..67 not zero")
        return name, attr, first, stored, unpacked

    files, folders = {}, {}

    def walk(prefix, raw):
        name, attr, first, stored, unpacked = decode(raw)
        full = prefix + name
        content = chain_bytes(full, first, stored)
        if attr == 2:
            check(stored % 88 == 0, full + ": folder size")
            folders[full] = stored // 88
            for k in range(0, stored, 88):
                walk(full + "\\", content[k:k + 88])
        else:
            if attr == 9:
                out, pos = b"", 0
                while pos < len(content):
                    (n,) = struct.unpack_from("<I", content, pos)
                    chunk = zlib.decompress(content[pos + 4:pos + 4 + n])
                    check(len(chunk) <= 50000, full + ": chunk of %d bytes" % len(chunk))
                    out += chunk
                    pos += 4 + n
                check(len(out) == unpacked, full + ": unpacked size")
                check(stored <= unpacked, full + ": compressed form larger than the file")
                content = out
            else:
                check(attr == 1 and unpacked == 0, full + ": attributes %d, unpacked %d" % (attr, unpacked))
            files[full] = (content, attr, first, stored, unpacked)

    for i in range(roots):
        raw = data[root + 88 * i:root + 88 * (i + 1)]
        if raw[0] != 0:
            walk("", raw)
    used = sum(1 for _, nxt in blocks if nxt != 0)
    check(used == len(owned), "%d blocks in use, %d owned: a chain was not freed" % (used, len(owned)))
    check(in_use == used, "blocks in use %d, counted %d" % (in_use, used))
    check(data[28:44] == hashlib.md5(data[44:]).digest(), "MD5 of bytes 44 to the end")
    check(kept == (11, 22, 33) and ident == 0x31534656, "header values not kept")
    check(data[48:60] == b"our own text", "text area not kept")
    return files, folders


def run(program, args, work):
    env = dict(os.environ, KORV_HEADLESS="1", XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), SDL_VIDEODRIVER="dummy")
    r = subprocess.run([program] + args, env=env, capture_output=True, timeout=120)
    return r.returncode, (r.stdout + r.stderr).decode("cp1252", errors="replace")


def build_setup(make_payload, setup, work, name, script, files):
    base = os.path.join(work, name)
    for rel, content in files.items():
        p = os.path.join(base, "files", *rel.split("\\"))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(content)
    os.makedirs(base, exist_ok=True)
    with open(os.path.join(base, "script.txt"), "w") as f:
        f.write(script)
    out = os.path.join(work, "run_" + name, "Setup")
    os.makedirs(os.path.dirname(out))
    r = subprocess.run([make_payload, "--out", out, "--program", setup, "--script", os.path.join(base, "script.txt")],
                       capture_output=True, text=True)
    check(r.returncode == 0, "make_payload: " + r.stdout + r.stderr)
    return out


def main():
    make_payload, setup = sys.argv[1:3]
    work = tempfile.mkdtemp(prefix="korv_vfs_check_")
    try:
        prefix = os.path.join(work, "prefix")
        inst = os.path.join(prefix, "VfsGame")
        os.makedirs(inst)
        # Our archive: Data\old.txt, Data\keep.txt and root.txt.
        w = Writer()
        old = b"the old content " * 40
        keep = b"kept as it is"
        old_first = w.chain(old)
        keep_first = w.chain(keep)
        folder = record("old.txt", 1, old_first, len(old), 0) + record("keep.txt", 1, keep_first, len(keep), 0)
        w.root(record("Data", 2, w.chain(folder), len(folder), 0))
        w.root(record("root.txt", 1, w.chain(b"at the root"), 11, 0))
        w.finish(os.path.join(inst, "game.vfs"))
        with open(os.path.join(inst, "game.ht"), "wb") as f:
            f.write(struct.pack("<I", 0))

        big = b"".join(b"line %d of the big file\r\n" % i for i in range(6000))
        added = {
            "Data\\old.txt": b"replaced",
            "DATA\\Sub\\new.txt": b"in a new folder below the existing one",
            "big.txt": big,
            "Data\\empty.dat": b"",
        }
        script = ("name VfsCheck\noutfile Setup\ninstalldir C:\\VfsGame\\\n"
                  "vfsupdate files game.vfs\ncreatedirectory $INSTDIR\\after\n")
        program = build_setup(make_payload, setup, work, "update", script, added)
        code, text = run(program, ["--prefix", prefix], work)
        check(code == 0, "Setup failed: " + text)
        check(not os.path.exists(os.path.join(inst, "game.vfs.update")), "working copy left behind")
        files, folders = read_archive(os.path.join(inst, "game.vfs"))
        expect = {"Data\\old.txt": b"replaced", "Data\\keep.txt": keep, "Data\\Sub\\new.txt": added["DATA\\Sub\\new.txt"],
                  "big.txt": big, "root.txt": b"at the root", "Data\\empty.dat": b""}
        check(sorted(files) == sorted(expect), "files %r" % sorted(files))
        for name, content in expect.items():
            check(files[name][0] == content, name + ": content")
        check(files["big.txt"][1] == 9 and files["big.txt"][4] == len(big), "big.txt not compressed")
        check(folders["Data"] == 4 and folders["Data\\Sub"] == 1, "folder records %r" % folders)
        with open(os.path.join(inst, "game.ht"), "rb") as f:
            ht = f.read()
        (n,) = struct.unpack_from("<I", ht, 0)
        check(len(ht) == 4 + 21 * n and n == len(files), "hash file of %d entries for %d files" % (n, len(files)))
        entries = [struct.unpack_from("<IIIIIB", ht, 4 + 21 * i) for i in range(n)]
        check([e[0] for e in entries] == sorted(e[0] for e in entries), "hash file not sorted")
        by_hash = {e[0]: e for e in entries}
        for name, (_, attr, first, stored, unpacked) in files.items():
            check(by_hash.get(path_hash(name)) == (path_hash(name), attr, stored, unpacked, first, 1),
                  name + ": hash entry %r" % (by_hash.get(path_hash(name)),))
        check(os.path.isdir(os.path.join(inst, "after")), "the line after vfsupdate did not run")

        # A missing archive stops the run.
        script = ("name VfsMissing\noutfile Setup\ninstalldir C:\\VfsGame\\\n"
                  "vfsupdate files none.vfs\ncreatedirectory $INSTDIR\\never\n")
        program = build_setup(make_payload, setup, work, "missing", script, {"a.txt": b"a"})
        code, text = run(program, ["--prefix", prefix], work)
        check("Error: Unable to find <none.vfs>" in text, "no error for the missing archive: " + text)
        check(not os.path.exists(os.path.join(inst, "never")), "the run went on after the missing archive")

        # The last vfsupdate keeps the archive open: the end of the script
        # writes it with its new file.
        script = ("name VfsOpen\noutfile Setup\ninstalldir C:\\VfsGame\\\n"
                  "vfsupdate files game.vfs 0\n")
        program = build_setup(make_payload, setup, work, "open", script, {"Data\\late.txt": b"written at the end"})
        code, text = run(program, ["--prefix", prefix], work)
        check(code == 0, "Setup failed: " + text)
        check(not os.path.exists(os.path.join(inst, "game.vfs.update")), "working copy left behind")
        files, _ = read_archive(os.path.join(inst, "game.vfs"))
        check(files.get("Data\\late.txt", (None,))[0] == b"written at the end",
              "the archive left open kept none of its new files")
        check(files["Data\\old.txt"][0] == b"replaced", "the archive lost what the first update added")
        print("OK")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
