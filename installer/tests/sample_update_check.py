#!/usr/bin/env python3
"""The sample game installed, updated and started, checked with a reader of
the .KVP layout of our own (struct and zlib).

It (1) runs the sample installer unattended into a temporary prefix and
compares the installed tree and its .desktop files with install.log, (2) runs
the sample update over it and reads Data1.KVP before and after: the changed
test map and the added text are there, every other member is as it was, the
archive now ends in a KVP3/EIH2 trailer, (3) runs the update again, which
must leave the archive byte for byte as it was, and (4) starts KorvFull from
the installed folder.

usage: sample_update_check.py <sample Setup> <sample update> <update folder> <log key>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# The install log is read by the payload check's own decoder.
from payload_check import decode_install_log


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def check(cond, text):
    if not cond:
        fail(text)


def read_pak(path):
    """Members by lower-cased name (name as spelled, method, content) and the trailer bytes."""
    with open(path, "rb") as f:
        data = f.read()
    tail = data[-56:]
    if tail[-13:-9] == b"KVP2":
        trailer = 13
    else:
        trailer = 0
        for d in range(1, 51):
            if len(tail) >= d + 6 and tail[len(tail) - d - 6:len(tail) - d - 2] == b"KVP3":
                trailer = d + 6
                break
    head = len(data) - trailer - 20
    packed, size, version, count, reserved = struct.unpack_from("<IIIII", data, head)
    check(version == 5 and reserved == 0 and size == count * 152, path + ": directory header")
    table = zlib.decompress(data[head - packed:head])
    check(len(table) == size, path + ": directory size")
    members = {}
    for i in range(count):
        e = table[i * 152:(i + 1) * 152]
        mark, method = struct.unpack_from("<HB", e, 0)
        stored, unpacked, offset = struct.unpack_from("<iii", e, 8)
        name = e[25:25 + e[24]].decode("cp1252")
        check(mark == 2573, name + ": mark")
        check(0 <= offset and offset + stored <= head - packed, name + ": data outside the member area")
        raw = bytearray(data[offset:offset + stored])
        if method == 2:
            if len(raw) > 4:
                word = struct.unpack_from("<I", raw, 0)[0] ^ zlib.crc32(bytes(raw[4:]))
                struct.pack_into("<I", raw, 0, word)
            content = zlib.decompress(bytes(raw))
            check(len(content) == unpacked, name + ": unpacked size")
        else:
            content = bytes(raw)
        members[name.lower()] = (name, method, content)
    return members, data[len(data) - trailer:]


def run(program, args, work, cwd=None, extra=None):
    env = dict(os.environ, KORV_HEADLESS="1", XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.update(extra or {})
    r = subprocess.run([program] + args, env=env, capture_output=True, cwd=cwd, timeout=240)
    return r.returncode, (r.stdout + r.stderr).decode("cp1252", errors="replace")


def main():
    sample, update, update_folder, key = sys.argv[1:5]
    work = tempfile.mkdtemp(prefix="korv_update_check_")
    try:
        prefix = os.path.join(work, "prefix")
        run_dir = os.path.join(work, "run")
        os.makedirs(run_dir)
        for p in (sample, update):
            shutil.copy2(p, os.path.join(run_dir, os.path.basename(p)))

        # (1) The install, against its log.
        code, text = run(os.path.join(run_dir, os.path.basename(sample)), ["--prefix", prefix], work)
        check(code == 0, "sample Setup failed: " + text)
        install = os.path.join(prefix, "Korvath")
        files, settings, folders = decode_install_log(os.path.join(install, "Korvath_install.log"), key)
        installed = set()
        for root, _, names in os.walk(prefix):
            for n in names:
                installed.add(os.path.join(root, n))
        macros = {"$INSTDIR": install + "/", "$SMPROGRAMS": os.path.join(prefix, "applications") + "/"}

        def expand(text):
            for m, v in macros.items():
                text = text.replace(m, v)
            return os.path.normpath(text)

        logged = set(expand(f) for f in files)
        check(all(os.path.isfile(f) for f in logged), "logged files missing: %r" % sorted(logged - installed))
        # The uninstaller, its icon and its menu entry are written by the
        # uninstall registration after the script; they are not in the log.
        own = ("install.log", "_Uninstall.exe", "_Uninstall.exe.ico", "_uninstall.desktop")
        unlogged = sorted(f for f in installed - logged if not f.endswith(own))
        check(not unlogged, "installed files not in the log: %r" % unlogged)
        desktops = [f for f in logged if f.endswith(".desktop")]
        check(len(desktops) >= 2, "no shortcut and URL handler among %r" % sorted(logged))
        for d in desktops:
            with open(d, encoding="utf-8") as f:
                body = f.read()
            check("\nExec=" in body and install in body, d + ": no Exec= of the installed program:\n" + body)
        check(any("MimeType=x-scheme-handler/korvath" in open(d, encoding="utf-8").read() for d in desktops),
              "no URL handler for korvath")

        # Every recorded setting is in the settings store.
        with open(os.path.join(work, "config", "korvath", "registry.txt"), encoding="cp1252") as f:
            store = f.read().splitlines()
        roots = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE", "HKCR": "HKEY_CLASSES_ROOT"}
        values, section = set(), None
        for line in store:
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].lower()
            elif section and line.startswith('"'):
                values.add((section, line[1:line.index('"', 1)]))
        check(len(settings) >= 3, "settings not recorded: %r" % settings)
        for entry in settings:
            root, key_name, value = [p for p in entry.split('"')[1::2]][:3]
            where = (roots.get(root, root) + "\\" + key_name.rstrip("\\")).lower()
            check((where, value) in values, "recorded setting %r not in the store" % entry)

        # (2) The update.
        pak = os.path.join(install, "Data1.KVP")
        before, old_trailer = read_pak(pak)
        with open(os.path.join(update_folder, "data", "maps", "testmap.txt"), "rb") as f:
            new_map = f.read()
        with open(os.path.join(update_folder, "Texts", "update.txt"), "rb") as f:
            new_text = f.read()
        check("data\\maps\\testmap.txt" in before and before["data\\maps\\testmap.txt"][2] != new_map,
              "the sample game's test map is missing or already updated")
        check("texts\\update.txt" not in before, "the added text is already there")
        code, text = run(os.path.join(run_dir, os.path.basename(update)), ["--prefix", prefix], work)
        check(code == 0, "sample update failed: " + text)
        after, trailer = read_pak(pak)
        check(after["data\\maps\\testmap.txt"][2] == new_map, "test map not updated")
        check(after["data\\maps\\testmap.txt"][0] == before["data\\maps\\testmap.txt"][0], "old spelling lost")
        check(after["texts\\update.txt"][2] == new_text, "added text missing")
        for name, (spelled, method, content) in before.items():
            if name != "data\\maps\\testmap.txt":
                check(after[name] == (spelled, method, content), name + ": changed by the update")
        check(len(after) == len(before) + 1, "member count")
        check(trailer[:6] == b"KVP3\x01\x00" and trailer[6:10] == b"EIH2", "trailer %r" % trailer)
        (tag_len,) = struct.unpack_from("<H", trailer, 12)
        check(len(trailer) == 6 + 8 + tag_len + 1 and tag_len == len("korvath"), "EIH2 block %r" % trailer)
        check(not os.path.exists(pak + ".update"), "working copy left behind")

        # (3) Again: nothing changes.
        with open(pak, "rb") as f:
            first = f.read()
        code, text = run(os.path.join(run_dir, os.path.basename(update)), ["--prefix", prefix], work)
        check(code == 0, "second update failed: " + text)
        with open(pak, "rb") as f:
            check(f.read() == first, "a second update changed the archive")

        # (4) The game from its installed folder.
        game = os.path.join(install, "KorvFull")
        check(os.access(game, os.X_OK), "KorvFull not installed as a program")
        code, text = run(game, [], work, cwd=work, extra={"KORV_QUIT_AFTER_FRAMES": "3"})
        check(code == 0 and "window closed after" in text, "KorvFull from the installed folder:\n" + text)
        check("Rules loaded" in text, "KorvFull did not load the installed data:\n" + text)
        print("OK")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
