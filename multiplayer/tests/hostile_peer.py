#!/usr/bin/env python3
"""A hostile peer against a running multiplayer game on loopback.

Two real KorvFull processes (the headless MULTIPLAYER switch) play a game of
three on the crossroads map: a host and a guest, the honest machines, and
this script's member, a scripted third player (its side stands idle, so the
game goes on after the host's death) that joins with the password, seals its
datagrams under a key pair of its own, keeps alive, reports loaded and
answers the host change. The host dies (no goodbye) after the batch of a
tick given at its start, so the guest and the member lose it and elect the
guest's migration server.

The same game runs twice at once: a reference in which the member only plays
its part, and the attacked game, in which the member and sockets beside it
send datagrams of four sorts, spread over the lobby, the loading, the running
game and the host change:
  random      random bytes of random lengths
  mutated     real datagrams captured from the game, bytes and bits changed,
              cut or lengthened, half of them framed anew (and, from the
              member, sealed: they pass the frame and tag checks and reach
              the decoders)
  range       well-formed messages with out-of-range lengths, slots, ticks,
              counts and sequence numbers
  forged      another slot's commands, server lines and tick batches,
              statuses, host quits and leaves as if from the server or a
              player (forged source addresses through a raw socket), replays
              of the game's own datagrams, candidate announces for other
              slots, votes, handed-over ticks, resend and chat floods,
              host-lost and join floods
Sources are the member's own address, sockets bound to 127.0.0.1 and to
other 127.x.y.z addresses, and, with the right to open a raw socket, forged
source addresses: those of the attacker's other sockets and those of the
honest endpoints (only their tags tell those apart). Beside the flood: joins
with the host flag racing the host's own client from before its server
opens, a stranger joining and leaving again and again in the lobby, a false
check value for the member's own slot, and the member claiming the host lost
every half second for 3 seconds while everyone hears the server.

Two more games run beside the two, each judged on its own: the same three
players, no flood, and a member whose backlog holds the game. The server
drops nobody for it by itself; once the member was behind for 3 of the
last 20 s every machine shows it lagging while it holds the game, and the
players decide. In the thief game it holds in bursts of 8.5 s with pauses
of 0.4 s, and the honest machines' wait-for dialogs drop a player that lags
for 3 s: it is dropped in its first burst. In the slow game it stalls once
for 12 s (an honest slow machine), and the dialogs never drop: it stays.

Two more again: the member joins before the guest (slot 1) and, once the
host has died, wins the election and runs the game as its new server; in
the forged game one of its ticks holds a command made up for the guest's
slot (its side's attitude, hashed state), in the plain game nothing.

One more game (JoinGame) tries the join's defences, each beside its honest
case: a real guest joining under a flood of joins from fresh sockets, joins
under the guest's and the host's public keys whose answers are forwarded to
the guest, hundreds of refused joins followed by a replay of the member's,
and the member started again under a new key pair on its address.

Pass: every machine computed the reference guest's state hash at every tick
it played (no forged datagram changed the state); neither showed a loss of
synchronisation, and both marked the member's slot, and only it, out of step;
the claims of a lost host started no host change and kept the pace; at the
end each honest process's resident memory is within 10 % of its reference.
In the thief and slow games the host and the guest agree at every tick; the
thief is marked absent at the same tick on both, once it was shown lagging
for the dialogs' time, and the pace after it is that before the bursts; the
slow machine is not dropped and the pace after its stall is that before.
The guests of the forged and the plain game agree at every tick, and only
the forged one refused a command without its owner's signature. In the
join game the host and the guest agree at every tick, the guest joined
under the flood, stayed through the joins under its key, and the member's
replayed request stayed refused.

Usage: hostile_peer.py --korvfull PATH --game FOLDER --out FOLDER
                       [--datagrams N] [--rate PER_SECOND] [--seed S] [--join-flood PER_SECOND]
Only loopback addresses are used; the run is bounded by --datagrams and by
a time limit.
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import inspect
import os
import random
import select
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib

PROTOCOL = 39
PASSWORD = "sesame"

# Message kinds.
LAN_QUERY, SERVER_INFO, KEEP_ALIVE, STATUS, JOIN, JOIN_RESULT, NAMES_QUERY, NAMES = 0, 1, 2, 3, 4, 5, 6, 7
PLAYERS_REQUEST, PLAYERS, OPTIONS_REQUEST, OPTIONS, TICK_RESEND, TICK_BATCH = 8, 9, 10, 11, 12, 13
MESSAGE_RESEND, SERVER_MESSAGE, STATUS_BROADCAST, HOST_QUITS, LEAVE, START, DROP = 14, 15, 16, 17, 18, 19, 20
SETTING, CHAT, COMMAND, SPEED, CANDIDATE_REPLY, CANDIDATE_ANNOUNCE, VOTE = 22, 24, 25, 26, 27, 28, 29
HOST_LOST, PAUSE, LADDER_NAMES, LADDER_REQUEST, PLAYER_SETTINGS, SETTINGS_REQUEST = 32, 33, 34, 35, 36, 37
INFO_QUERY, INFO_REPLY, PLAYER_KEYS, KEYS_REQUEST = 38, 39, 40, 41
ALL_KINDS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
             26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 255]

LOOPBACK = "127.0.0.1"
PHASES = [("lobby", 0.10), ("loading", 0.05), ("running", 0.35), ("host change", 0.20), ("running on", 0.30)]
# The member claims the host lost this often for this long.
HOST_LOST_EVERY, HOST_LOST_SECONDS = 0.5, 3.0
PHASE_SHARE = dict(PHASES)
# The stranger's join and leave cycles last at least this long.
CHURN_SECONDS = 1.0
# The backlog bursts: the member says it holds this many ticks unplayed for
# BURST_SECONDS, then none for BURST_PAUSE, again and again; every machine
# shows a player lagging that was behind for SHOWN_SECONDS of the last
# BEHIND_WINDOW seconds while it holds the game, and the honest machines'
# dialogs drop one shown for THIEF_DROPAFTER. The slow machine stalls once
# for SLOW_SECONDS. The pace is measured over PACE_SECONDS.
BURST_SECONDS, BURST_PAUSE, BURST_BACKLOG = 8.5, 0.4, 1000
BEHIND_WINDOW, SHOWN_SECONDS, THIEF_DROPAFTER, SLOW_SECONDS = 20.0, 3.0, 3.0, 12.0
PACE_SECONDS = 2.0


# --- the seal --------------------------------------------------------------
# Every datagram after the join carries a counter and a tag under the key of
# its link (the program's libsodium, called as the game calls it): X25519
# between the two key pairs, BLAKE2b over the shared secret and both
# endpoints (public key and role: 1 a session, 2 a server), ChaCha20-Poly1305
# with nothing to encrypt.

SESSION, SERVER = 1, 2
_CONTEXT = b"korvath datagram link 1\x00"
_sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
if _sodium.sodium_init() < 0:
    raise RuntimeError("libsodium did not start")


class KeyPair:
    """An Ed25519 key pair, as the game makes one: its public key is the
    endpoint's, the X25519 keys of the exchange are derived from it, and it
    signs commands and tick batches."""

    def __init__(self):
        pk, sk = ctypes.create_string_buffer(32), ctypes.create_string_buffer(64)
        _sodium.crypto_sign_keypair(pk, sk)
        x = ctypes.create_string_buffer(32)
        _sodium.crypto_sign_ed25519_sk_to_curve25519(x, sk)
        self.public, self.sign_secret, self.secret = pk.raw, sk.raw, x.raw
        self.counter = 0
        self.links = {}

    def sign(self, data):
        sig = ctypes.create_string_buffer(64)
        _sodium.crypto_sign_detached(sig, None, data, ctypes.c_ulonglong(len(data)), self.sign_secret)
        return sig.raw

    def link(self, own_role, peer, peer_role, binding=None):
        """(send key, receive key) of the link to a peer endpoint, or None; a
        guest's link with its server is bound to its join (both nonces)."""
        key = (own_role, peer, peer_role, binding)
        if key not in self.links:
            q = ctypes.create_string_buffer(32)
            px = ctypes.create_string_buffer(32)
            if (len(peer) != 32 or _sodium.crypto_sign_ed25519_pk_to_curve25519(px, peer) != 0 or
                    _sodium.crypto_scalarmult(q, self.secret, px) != 0):
                self.links[key] = None
            else:
                def direction(a, ra, b, rb):
                    k = hashlib.blake2b(_CONTEXT + q.raw + a + bytes([ra]) + b + bytes([rb]), digest_size=32).digest()
                    return hashlib.blake2b(binding, key=k, digest_size=32).digest() if binding else k
                self.links[key] = (direction(self.public, own_role, peer, peer_role),
                                   direction(peer, peer_role, self.public, own_role))
        return self.links[key]

    def seal(self, data, own_role, peer, peer_role, binding=None):
        """The frame `data` sealed for the peer (the frame as it is when the peer is unknown)."""
        keys = self.link(own_role, peer, peer_role, binding) if peer else None
        if keys is None:
            return data
        self.counter += 1
        body = data + struct.pack("<Q", self.counter)
        tag = ctypes.create_string_buffer(16)
        nonce = bytes(4) + struct.pack("<Q", self.counter)
        _sodium.crypto_aead_chacha20poly1305_ietf_encrypt_detached(
            None, tag, None, None, ctypes.c_ulonglong(0), body, ctypes.c_ulonglong(len(body)), None, nonce, keys[0])
        return body + tag.raw


# --- the wire --------------------------------------------------------------

def i16(v):
    return struct.pack("<h", v)


def i32(v):
    return struct.pack("<i", ((v + 2**31) % 2**32) - 2**31)


def short(text, cap):
    b = (text.encode("latin-1") if isinstance(text, str) else text)[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))


def free_short(b):
    b = (b.encode("latin-1") if isinstance(b, str) else b)[:255]
    return bytes([len(b)]) + b


def frame(kind, payload):
    body = struct.pack("<hBB", len(payload), 1, kind & 0xFF) + payload
    return struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF) + body


def reframe(datagram):
    """Fits the length field and the CRC to what the bytes now are."""
    if len(datagram) < 8:
        return datagram
    body = struct.pack("<h", max(-32768, min(32767, len(datagram) - 8))) + datagram[6:]
    return struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF) + body


def address(ip, port):
    return struct.pack("<H", 2) + struct.pack(">H", port) + socket.inet_aton(ip) + bytes(8)


def parse_address(b):
    family = struct.unpack_from("<H", b, 0)[0]
    if family != 2:
        return None
    return (socket.inet_ntoa(b[4:8]), struct.unpack_from(">H", b, 2)[0])


def open_frame(data):
    """(kind, payload) of an open or a sealed datagram (a sealed one's tag is
    not checked: the member only reads what the game sends it)."""
    if len(data) < 8:
        return None
    length = struct.unpack_from("<h", data, 4)[0]
    if length >= 0 and length + 8 + 24 == len(data):
        data = data[:-24]
    if length < 0 or length + 8 != len(data) or data[6] != 1:
        return None
    if zlib.crc32(data[4:]) & 0xFFFFFFFF != struct.unpack_from("<I", data, 0)[0]:
        return None
    return data[7], data[8:]


def keep_alive(pv, ov, shown, loaded, host_change=0, backlog=0):
    return frame(KEEP_ALIVE, i32(pv) + i32(ov) + i32(shown) + bytes([loaded, 0, host_change]) + i32(backlog))


def join(name, server, password, key=bytes(32), host=0, nonce=bytes(16), cookie=bytes(16)):
    """A join request: the joiner's key, its nonce of this join and the cookie of the server's last "busy"."""
    return frame(JOIN, i32(PROTOCOL) + short(name, 20) + address(*server) + bytes([host]) + short(b"", 20) +
                 struct.pack("<f", 0.0) + i32(0) + i32(0) + short(password, 25) + key + nonce + cookie)


JOIN_BUSY = 11


def join_answer(p, nonce):
    """(result, server key, binding or cookie) of a join answer to this join (its nonce), or None."""
    if len(p) < 86 or p[54:70] != nonce:
        return None
    return p[0], p[22:54], (p[70:86] if p[0] == JOIN_BUSY else p[54:86])


_COMMAND_CONTEXT, _TICKS_CONTEXT = b"korvath command 1\x00", b"korvath ticks 1\x00"


def command_signature(keys, cid, time_, text):
    """The owner's signature of a command (id, time, text under its context)."""
    return keys.sign(_COMMAND_CONTEXT + i32(cid) + i32(time_) + text[:255]) if keys else bytes(64)


def command(cid, time_, text, keys=None):
    """A command, signed by `keys` (a forger's: any 64 bytes)."""
    return frame(COMMAND, i32(cid) + i32(time_) + free_short(text) + command_signature(keys, cid, time_, text))


def tick_text(commands):
    """Commands (id, time, text) as one tick entry: text, then 0x01 id time text."""
    first = commands[0]
    text = first[2]
    for cid, t, c in commands[1:]:
        text += b"\x01" + i32(cid) + i32(t) + c
    return text[:255], first[0], first[1]


def tick_batch(first, entries, signer=0, keys=None):
    """Entries: None for an empty tick, else a list of commands (each signed
    by nobody: forged). The batch is signed by `keys` as the server of slot
    `signer` (a forger's: any 64 bytes)."""
    out = b""
    for e in entries:
        if not e:
            out += b"\x00"
        else:
            text, cid, t = tick_text(e)
            n = min(4, sum(1 for c in e if (c[0] >> 28) & 15))
            out += free_short(text) + i32(cid) + i32(t) + bytes([n]) + bytes(64 * n)
    body = i16(len(entries)) + i32(first) + out[:350] + bytes([signer & 0xFF])
    return frame(TICK_BATCH, body + (keys.sign(_TICKS_CONTEXT + body) if keys else bytes(64)))


def batch_entries(p):
    """(first tick, [(text, id) or None], ...) of a tick batch payload; None when it does not parse."""
    if len(p) < 6 + 65:
        return None
    count, first = struct.unpack_from("<hi", p, 0)
    end, at, entries = len(p) - 65, 6, []
    for _ in range(count):
        if at >= end:
            return None
        n = p[at]
        if n == 0:
            entries.append(None)
            at += 1
            continue
        if at + 1 + n + 9 > end:
            return None
        cid = struct.unpack_from("<i", p, at + 1 + n)[0]
        entries.append((p[at + 1:at + 1 + n], cid))
        at += 1 + n + 8
        at += 1 + 64 * p[at]
    return first, entries


def cmd_id(slot, number):
    """The id of command `number` of player slot `slot` (slot -1: a line of the server)."""
    return ((slot + 1) << 28) | (number & 0x0FFFFFFF)


# --- the KorvFull processes ------------------------------------------------

class Player:
    """One KorvFull process of the headless multiplayer switch."""

    def __init__(self, korvfull, game, folder, name, words):
        self.name = name
        self.lines = []
        self.times = []            # when each line arrived
        self.port = None
        self.log = open(os.path.join(folder, name + ".log"), "w")
        env = dict(os.environ)
        env.update({"KORV_HEADLESS": "1", "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
                    "KORV_NET_LOOPBACK_ONLY": "1", "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                    "XDG_DATA_HOME": os.path.join(folder, "user")})
        self.ticks_file = os.path.join(folder, name + ".ticks")
        args = [korvfull, "MULTIPLAYER"] + words + ["OUT", self.ticks_file, "NAME", name.capitalize()]
        self.process = subprocess.Popen(args, cwd=game, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, errors="replace")
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            self.log.write(line)
            self.times.append(time.monotonic())
            self.lines.append(line.rstrip("\n"))
            if line.startswith("KorvFull: hosting on port "):
                self.port = int(line.split()[-1])

    def wait(self, limit):
        try:
            code = self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
            self.times.append(time.monotonic())
            self.lines.append("hostile_peer: killed after its time limit")
        self.reader.join(5)
        self.log.close()
        return code

    def ticks(self):
        try:
            with open(self.ticks_file) as fh:
                return dict(tuple(line.split()) for line in fh if line.strip())
        except OSError:
            return {}

    def final(self, prefix):
        for line in reversed(self.lines):
            if line.startswith(prefix):
                return line[len(prefix):]
        return ""

    def first(self, prefix):
        """(arrival time, rest of the line) of the first line with the prefix, or None."""
        for i in range(len(self.lines)):
            if self.lines[i].startswith(prefix):
                return self.times[i], self.lines[i][len(prefix):]
        return None

    def pace(self, start, end):
        """Ticks a second that the process played (printed) between two moments."""
        n = 0
        for i in range(len(self.lines)):
            words = self.lines[i].split()
            if start <= self.times[i] < end and len(words) == 2 and words[0].isdigit() and len(words[1]) == 16:
                n += 1
        return n / (end - start) if end > start else 0.0


# --- the member ------------------------------------------------------------

class Member:
    """The scripted third player. It takes part honestly (keep-alives, loaded,
    candidate replies), sealing every datagram after its join under its own
    key pair; what the game lets it do on purpose (hold its lobby
    confirmation and its loading, claim the host lost) paces the phases."""

    def __init__(self, server):
        self.server = server
        self.keys = KeyPair()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((LOOPBACK, 0))
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
        self.own = self.sock.getsockname()
        # The address its slot's candidate would speak from in a host change.
        self.candidate = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            self.candidate.bind((LOOPBACK, self.own[1] + 1))
        except OSError:
            self.candidate.bind((LOOPBACK, 0))
        self.lock = threading.Lock()
        self.joined = False
        self.server_key = None
        self.nonce = os.urandom(16)   # of its join
        self.cookie = bytes(16)       # of the server's last "busy"
        self.binding = None           # of its link with the server
        self.join_sent = None         # when its first join of this key pair went
        self.players_lists = 0        # the players lists it received
        self.state = 5
        self.pv = self.ov = 0
        self.kv = -1               # the players version of the keys held
        self.confirm = False
        self.loaded = False
        self.backlog = 0           # the ticks it says it holds unplayed
        self.players = []          # (address, name, id) in slot order
        self.slot_keys = [None] * 12
        self.own_slot = -1
        self.last_tick = -1
        self.batches = 0
        self.last_batch_at = 0.0
        self.announcers = {}       # address -> (slot, next tick)
        self.host_change = False
        self.last_numbers = {}     # slot -> last command number seen in ticks
        self.signed_batches = []   # (first tick, last tick, payload) as the server signed them
        self.handed = []           # hand-over datagrams waiting to go out
        self.held = {}             # tick -> its entry, the last 400 ticks
        self.sent_again = self.conflicts = 0  # ticks sent again, and with other content
        self.captured = []
        self.stop = False
        self.threads = [threading.Thread(target=self.receive, daemon=True),
                        threading.Thread(target=self.keep_alive, daemon=True)]
        for t in self.threads:
            t.start()

    def capture(self, data):
        if len(self.captured) < 600:
            self.captured.append(data)
        elif random.random() < 0.05:
            self.captured[random.randrange(len(self.captured))] = data

    def peer_of(self, to):
        """(key, role) of the endpoint at an address: the server, a player's
        session or a player's migration server (the port after the player's)."""
        if to == self.server:
            return self.server_key, SERVER, self.binding
        with self.lock:
            players, keys = list(self.players), list(self.slot_keys)
        for i, (a, _, _) in enumerate(players):
            if a and to == a:
                return keys[i], SESSION, None
            if a and to == (a[0], a[1] + 1):
                return keys[i], SERVER, None
        return None, 0, None

    def sealed(self, data, to, own_role=SESSION):
        """A frame as the member sends it to an address: sealed for its endpoint."""
        key, role, binding = self.peer_of(to)
        with self.lock:
            return self.keys.seal(data, own_role, key, role, binding)

    def send(self, data, to=None):
        to = to or self.server
        # Its join goes open and holds the game's password: the attacker does not know it.
        if len(data) >= 8 and data[7] == JOIN:
            self.sock.sendto(data, to)
            return
        data = self.sealed(data, to)
        self.capture(data)
        self.sock.sendto(data, to)

    def receive(self):
        while not self.stop:
            ready, _, _ = select.select([self.sock], [], [], 0.1)
            if not ready:
                continue
            try:
                data, sender = self.sock.recvfrom(4096)
            except OSError:
                continue
            self.capture(data)
            opened = open_frame(data)
            if opened is None:
                continue
            kind, p = opened
            reply = None
            with self.lock:
                reply = self.handle(kind, p, sender)
                handed, self.handed = self.handed, []
            if reply is not None:
                self.send(*reply)
            for h in handed:
                self.send(*h)

    def handle(self, kind, p, sender):
        """Takes one datagram; returns (frame, address) to answer with, or None."""
        answer = join_answer(p, self.nonce) if kind == JOIN_RESULT and sender == self.server else None
        if answer is not None and answer[0] == JOIN_BUSY:
            self.cookie = answer[2]
        elif answer is not None and answer[0] == 0 and not self.joined:
            # Its next datagram, sealed under the link bound to the join, makes it a player.
            self.joined = True
            self.server_key, self.binding = answer[1], answer[2]
        elif kind == STATUS and sender == self.server and len(p) >= 29 and p[0] == 1:
            self.state = p[1]
            self.pv, self.ov = struct.unpack_from("<ii", p, 2)
        elif kind == PLAYERS and sender == self.server and len(p) >= 582:
            self.players_lists += 1
            count, own = p[4], p[5]
            self.players = [(parse_address(p[6 + 48 * i:22 + 48 * i]), p[23 + 48 * i:23 + 48 * i + p[22 + 48 * i]],
                             struct.unpack_from("<h", p, 43 + 48 * i)[0]) for i in range(min(count, 12))]
            self.own_slot = own
        elif kind == PLAYER_KEYS and sender == self.server and len(p) >= 388:
            self.kv = struct.unpack_from("<i", p, 0)[0]
            self.slot_keys = [p[4 + 32 * i:36 + 32 * i] for i in range(12)]
        elif kind == TICK_BATCH and sender == self.server and batch_entries(p) is not None:
            first, entries = batch_entries(p)
            self.batches += 1
            self.last_batch_at = time.monotonic()
            self.host_change = False
            took = False
            for k, e in enumerate(entries):
                if e is not None:
                    cid = e[1]
                    self.last_numbers[(cid >> 28) & 15] = cid & 0x0FFFFFFF
                tick = first + k
                if tick <= self.last_tick and tick in self.held:
                    # A tick again (a new host's first batch): the same content.
                    self.sent_again += 1
                    if self.held[tick] != e:
                        self.conflicts += 1
                if tick == self.last_tick + 1:
                    self.last_tick = tick
                    self.held[tick] = e
                    self.held.pop(tick - 400, None)
                    took = True
            # Kept as the server signed it, for the hand-over of a host change.
            if took:
                self.signed_batches.append((first, first + len(entries) - 1, p))
                del self.signed_batches[:-200]
        elif kind == TICK_RESEND and sender in self.announcers and len(p) == 4 and self.host_change:
            # A candidate asks for the ticks after its own: the member hands
            # over the batches as they were signed.
            after = struct.unpack_from("<i", p, 0)[0]
            for first, last, payload in self.signed_batches:
                if last > after:
                    self.handed.append((frame(TICK_BATCH, payload), sender))
            return None
        elif kind == CANDIDATE_ANNOUNCE and len(p) >= 12:
            slot, _, nxt = struct.unpack_from("<iii", p, 0)
            self.announcers[sender] = (slot, nxt)
            self.host_change = True
            return frame(CANDIDATE_REPLY, i32(self.last_tick) + i32(0) + i32(0)), sender
        elif kind in (TICK_BATCH, STATUS_BROADCAST) and self.host_change and sender in self.announcers:
            # The new host runs the game: the member follows it.
            self.server = sender
            with_key = self.announcers[sender][0]
            if 0 <= with_key < 12:
                self.server_key = self.slot_keys[with_key]
            self.binding = None  # a migration server speaks over the link of the key pairs alone
            self.host_change = False
            # Its ticks count: a tick the member held comes again with the same content.
            return self.handle(kind, p, sender)
        return None

    def keep_alive(self):
        next_join = 0.0
        while not self.stop:
            now = time.monotonic()
            with self.lock:
                joined, state, pv, ov, kv = self.joined, self.state, self.pv, self.ov, self.kv
                confirm, loaded, backlog = self.confirm, self.loaded, self.backlog
            if not joined:
                if now >= next_join:
                    with self.lock:
                        request = join("Member", self.server, PASSWORD, self.keys.public, nonce=self.nonce,
                                       cookie=self.cookie)
                        self.join_sent = self.join_sent or now
                    self.send(request)
                    next_join = now + 0.2
            else:
                shown = pv if confirm else 0
                self.send(keep_alive(shown, ov if confirm else 0, shown, 1 if loaded else 0, backlog=backlog))
                if state == 1 and len(self.players) < 3:
                    self.send(frame(PLAYERS_REQUEST, b""))
                if state == 1 and kv < pv:
                    self.send(frame(KEYS_REQUEST, b""))
            time.sleep(0.2)

    def send_as_server(self, data, to):
        """A frame from the member's migration server (its candidate socket), sealed as a server's."""
        key, role, binding = self.peer_of(to)
        with self.lock:
            sealed = self.keys.seal(data, SERVER, key, role, binding)
        self.candidate.sendto(sealed, to)

    def serve(self, forge, forge_after=40):
        """After the host is lost: stands as the candidate of its slot, then
        runs the game as its new server, five ticks every 150 ms signed by
        itself. With `forge`, a tick forge_after ticks on holds a command made
        up for the guest's slot: it has no owner's signature, and the guest
        must run it nowhere."""
        self.served_until = -1
        self.forged_tick = -1
        self.answered = None  # when the guest first answered its announce
        self.followed = False  # the guest asked its server for ticks
        threading.Thread(target=self.run_server, args=(forge, forge_after), daemon=True).start()
        threading.Thread(target=self.read_candidate, daemon=True).start()

    def served_entry(self, tick):
        if tick == self.forged_tick:
            # The attitude of the guest's side (3) toward side 1: hashed state.
            return [(cmd_id(2, 1000), 0, b">+0003,0001,0077")]
        return None

    def served_batch(self, first, last):
        return tick_batch(first, [self.served_entry(t) for t in range(first, last + 1)], self.own_slot, self.keys)

    def run_server(self, forge, forge_after):
        # It announces itself until the guest follows it (asks it for
        # ticks), and sends its batches once the guest has answered.
        guest = self.slot_address(2)
        first = None
        while not self.stop:
            if not self.followed:
                self.send_as_server(frame(CANDIDATE_ANNOUNCE, i32(self.own_slot) + i32(1) + i32(self.last_tick)),
                                    guest)
            if self.answered is not None and time.monotonic() > self.answered + 0.3:
                if first is None:
                    first = max(self.last_tick, 0)
                    if forge:
                        self.forged_tick = first + forge_after
                self.send_as_server(self.served_batch(first, first + 4), guest)
                self.served_until = first + 4
                first += 5
            time.sleep(0.15)

    def read_candidate(self):
        """What comes to the member's server: the guest's resend requests are answered."""
        while not self.stop:
            try:
                ready, _, _ = select.select([self.candidate], [], [], 0.1)
                if not ready:
                    continue
                data, sender = self.candidate.recvfrom(4096)
            except (OSError, ValueError):
                return
            opened = open_frame(data)
            if opened is not None and opened[0] == CANDIDATE_REPLY and self.answered is None:
                self.answered = time.monotonic()
            if opened is None or opened[0] != TICK_RESEND or len(opened[1]) != 4:
                continue
            self.followed = True
            after = struct.unpack_from("<i", opened[1], 0)[0]
            for first in range(after + 1, self.served_until + 1, 5):
                self.send_as_server(self.served_batch(first, min(first + 4, self.served_until)), sender)

    def slot_address(self, slot):
        with self.lock:
            if 0 <= slot < len(self.players) and self.players[slot][0]:
                return self.players[slot][0]
        return None

    def false_sync_report(self, limit=0.5):
        """Reports a made-up check value for its own slot and the last check
        tick: a command of its own, sent again for a while (the server takes
        it once); True when a tick batch showed it as its tick's first."""
        with self.lock:
            tick, slot = self.last_tick, self.own_slot
            self.own_commands = getattr(self, "own_commands", 0) + 1
            number = self.own_commands
        check = tick - (tick - 5) % 20
        text = b">:%06d,%04d,%010u" % (check, slot, 12345)
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.send(command(cmd_id(slot, number), 0, text, self.keys))
            time.sleep(0.05)
        with self.lock:
            return self.last_numbers.get(slot + 1, 0) >= number

    def claim_host_lost(self):
        """Tells the honest players that the host is lost: while they hear
        their server themselves, nobody may take its word for it."""
        for slot in (0, 1):
            a = self.slot_address(slot)
            if a:
                self.send(frame(HOST_LOST, b""), a)

    def close(self):
        self.stop = True
        for t in self.threads:
            t.join(2)
        self.sock.close()
        self.candidate.close()


# --- the attack ------------------------------------------------------------

class Attacker:
    """Sends the hostile datagrams beside the member."""

    def __init__(self, member, rng):
        self.m = member
        self.rng = rng
        self.sockets = []
        for ip in ["127.0.0.1"] * 6 + ["127.0.0.%d" % k for k in range(2, 6)] + ["127.3.4.5"]:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind((ip, 0))
                self.sockets.append(s)
            except OSError:
                s.close()
        try:
            self.raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        except OSError:
            self.raw = None
        self.sent = {}
        self.by_phase = {}
        self.forged_sources = 0
        self.forged_honest = 0
        self.intruder = KeyPair()

    def targets(self):
        """The honest peers' sockets: the server, the host's and the guest's
        clients, and during a host change the guest's migration server. No
        other port is sent to: it may be another program's."""
        t = [self.m.server] + [a for a in (self.m.slot_address(0), self.m.slot_address(1)) if a]
        return t + self.migration_servers()

    def migration_servers(self):
        with self.m.lock:
            changing = self.m.host_change
        guest = self.m.slot_address(1)
        return [(guest[0], guest[1] + 1)] if changing and guest else []

    def raw_send(self, src, dst, payload):
        udp = struct.pack("!HHHH", src[1], dst[1], 8 + len(payload), 0) + payload
        ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), self.rng.randrange(65536), 0, 64,
                         socket.IPPROTO_UDP, 0, socket.inet_aton(src[0]), socket.inet_aton(dst[0]))
        self.raw.sendto(ip + udp, (dst[0], 0))

    def send(self, sort, data, dst, source):
        """source: 'member' (sealed under the member's key pair when it is a
        frame), 'candidate' (the same, as the member's migration server),
        'any' (a bound socket or a forged address; half of the frames sealed
        under a key pair of the attacker's own), or an (ip, port) of an
        honest endpoint, forged through the raw socket."""
        framed = len(data) >= 8 and struct.unpack_from("<h", data, 4)[0] + 8 == len(data)
        try:
            if source == "member":
                self.m.sock.sendto(self.m.sealed(data, dst) if framed else data, dst)
            elif source == "candidate":
                self.m.candidate.sendto(self.m.sealed(data, dst, SERVER) if framed else data, dst)
            elif isinstance(source, tuple):
                # The source address of an honest endpoint: nothing but the
                # tag can tell the datagram from one of that endpoint's.
                if self.raw is None:
                    return
                if framed and self.rng.random() < 0.5:
                    key, role, binding = self.m.peer_of(dst)
                    data = self.intruder.seal(data, self.rng.choice([SESSION, SERVER]), key, role, binding)
                self.raw_send(source, dst, data)
                self.forged_honest += 1
                self.forged_sources += 1
            else:
                if framed and self.rng.random() < 0.5:
                    key, role, binding = self.m.peer_of(dst)
                    data = self.intruder.seal(data, SESSION, key, role, binding)
                if self.raw is not None and self.rng.random() < 0.5 and len(data) < 60000:
                # A source address the datagram does not come from: the address
                # of another of the attacker's sockets, so that the answers
                # reach no other program.
                    self.raw_send(self.rng.choice(self.sockets).getsockname(), dst, data)
                    self.forged_sources += 1
                else:
                    self.rng.choice(self.sockets).sendto(data, dst)
        except OSError:
            pass  # a full buffer or a datagram too long for the system
        self.sent[sort] = self.sent.get(sort, 0) + 1

    # One datagram of each sort.

    def random_bytes(self):
        r = self.rng.random()
        n = self.rng.randrange(0, 12) if r < 0.2 else self.rng.randrange(1900, 2100) if r < 0.25 else \
            self.rng.randrange(8, 700)
        return os.urandom(n)

    def mutated(self):
        with self.m.lock:
            seeds = list(self.m.captured[-200:])
        data = bytearray(self.rng.choice(seeds) if seeds else frame(self.rng.choice(ALL_KINDS), b""))
        for _ in range(self.rng.randrange(1, 6)):
            what = self.rng.random()
            if what < 0.4 and data:
                data[self.rng.randrange(len(data))] ^= 1 << self.rng.randrange(8)
            elif what < 0.6 and data:
                data[self.rng.randrange(len(data))] = self.rng.randrange(256)
            elif what < 0.75 and len(data) > 1:
                del data[self.rng.randrange(len(data)):]
            elif what < 0.9:
                data += os.urandom(self.rng.randrange(1, 40))
            elif len(data) > 7:
                data[7] = self.rng.choice(ALL_KINDS)
        data = bytes(data)
        return reframe(data) if self.rng.random() < 0.5 else data

    def extreme(self):
        return self.rng.choice([0, -1, 1, 2**31 - 1, -2**31, 0x0FFFFFFF, 0x10000000, 65535, 350, 351, 2000,
                                self.rng.randrange(-2**31, 2**31)])

    def out_of_range(self):
        """(datagram, destination, source) of a well-formed message with out-of-range fields."""
        m, rng, x = self.m, self.rng, self.extreme
        server, own_clients = m.server, [a for a in (m.slot_address(0), m.slot_address(1)) if a]
        client = rng.choice(own_clients) if own_clients else server
        k = rng.randrange(16)
        if k == 0:
            # Keep-alives of the member with odd backlogs (mostly not holding the game).
            backlog = rng.choice([-1, -2**31, 0, 51]) if rng.random() < 0.98 else 2**31 - 1
            return keep_alive(x(), x(), x(), rng.randrange(256), rng.randrange(2), backlog), server, "member"
        if k == 1:
            return frame(TICK_RESEND, i32(rng.choice([-2, -1, 0, 2**31 - 1, -2**31, m.last_tick - 3000,
                                                       m.last_tick - 1]))), server, "member"
        if k == 2:
            return frame(MESSAGE_RESEND, i32(x())), server, "member"
        if k == 3:
            # Drops with a state byte other than the game's (one with it would drop for real).
            return frame(DROP, bytes([rng.choice([0, 1, 2, 5, 6, 7, 255])])), server, "member"
        if k == 4:
            # Host-only or unknown setting sub-kinds, odd sequences and values.
            sub = rng.choice([4, 10, 11, 12, 13, 14, 16, 19, 99, 255])
            return frame(SETTING, bytes([sub]) + i32(rng.choice([x(), 1, 2, 3])) + i32(x()) + i32(x()) + i32(x()) +
                         free_short(os.urandom(rng.randrange(0, 300)))), server, "member"
        if k == 5:
            return frame(CHAT, i32(rng.choice([x(), -1, 10**6])) + short(os.urandom(rng.randrange(0, 127)).replace(
                b"#", b"-"), 127)), server, "member"
        if k == 6:
            # Commands under slot parts that name nobody or the server.
            return command(cmd_id(rng.choice([-1, 11, 12, 13, 14]), x()), x(), os.urandom(rng.randrange(0, 255))), \
                server, "member"
        if k == 7:
            return frame(SPEED, bytes([rng.randrange(256)])), server, "member"
        if k == 8:
            return frame(VOTE, i32(x())), rng.choice([server] + self.migration_servers()), "member"
        if k == 9:
            return frame(CANDIDATE_REPLY, i32(x()) + i32(x()) + i32(x())), \
                rng.choice([server] + self.migration_servers()), "member"
        if k == 10:
            # Tick batches with odd counts and first ticks, to the honest clients.
            count = rng.choice([-1, 0, 350, 351, 32767, rng.randrange(1, 40)])
            body = i16(count) + i32(x()) + os.urandom(rng.randrange(0, 350))
            return frame(TICK_BATCH, body), client, "any"
        if k == 11:
            return frame(CANDIDATE_ANNOUNCE, i32(rng.choice([-1, 12, 99, x()])) + i32(x()) + i32(x())), client, "any"
        if k == 12:
            return frame(PLAYERS, i32(x()) + bytes([rng.randrange(256), rng.randrange(256)]) + os.urandom(576)), \
                client, "any"
        if k == 13:
            return frame(STATUS_BROADCAST, bytes([rng.randrange(256)]) + os.urandom(12)), client, "any"
        if k == 14:
            return join("J" * rng.randrange(0, 21), server, os.urandom(rng.randrange(0, 25))), server, "any"
        return frame(SERVER_MESSAGE, i32(x()) + bytes([rng.randrange(256)]) + bytes(3) + i32(x()) + i32(0) +
                     short(os.urandom(rng.randrange(0, 127)), 127)), client, "any"

    def forged(self):
        """(datagram, destination, source) claiming another slot, the server or a vote it does not have."""
        m, rng = self.m, self.rng
        server = m.server
        clients = [a for a in (m.slot_address(0), m.slot_address(1)) if a]
        client = rng.choice(clients) if clients else server
        with m.lock:
            numbers = dict(m.last_numbers)
            tick = m.last_tick
        k = rng.randrange(14)
        if k == 11:
            # As if from the server, to a player: its quit, "not a member",
            # a pause, another slot's command in a tick.
            body = rng.choice([frame(HOST_QUITS, b""), frame(STATUS, bytes(29)), frame(PAUSE, b"\x01"),
                               tick_batch(max(tick + 1, 0), [[(cmd_id(0, 99), 0, b"+m0001,0001,0017,0017")]])])
            return body, client, server
        if k == 12 and clients:
            # As if from a player, to the server: its leave, a drop, a command of its own slot.
            who = rng.randrange(len(clients))
            body = rng.choice([frame(LEAVE, b""), frame(DROP, bytes([4])),
                               command(cmd_id(who, numbers.get(who + 1, 0) + 1), 1000, b"attack")])
            return body, server, clients[who]
        if k == 13:
            # A datagram of the game's own again: to the server from the
            # member's address (a replay), or to a player from the server's.
            with m.lock:
                seeds = list(m.captured[-200:])
            if seeds:
                data = rng.choice(seeds)
                return (data, server, "replay") if rng.random() < 0.5 else (data, client, server)
        if k <= 1:
            # Another slot's command, with the number it would have next, from the
            # member's own address or from anywhere.
            slot = rng.choice([0, 1])
            n = numbers.get(slot + 1, 0) + rng.randrange(1, 3)
            return command(cmd_id(slot, n), 1000, b"+m0001,0001,0017,0017" if rng.random() < 0.5 else b"attack"), \
                server, "member" if k == 0 else "any"
        if k == 2:
            # A server line or another slot's command inside a command.
            return command(0, 0, rng.choice([b"0", b"1", b"2"])), server, "member"
        if k == 3:
            # Tick batches as if from the server, to the honest clients: the next
            # ticks with other slots' commands and lines of the server.
            entries = [[(cmd_id(rng.choice([-1, 0, 1]), rng.randrange(1, 99)), 0,
                         rng.choice([b"0", b"1", b"+m0001,0001,0017,0017", b"stop"]))]
                       for _ in range(rng.randrange(1, 6))]
            return tick_batch(max(tick + 1, 0), entries), client, "any"
        if k == 4:
            # Statuses and host quits as if from the server (a status that says
            # "not a member" would end the game for a client that believed it).
            return rng.choice([frame(STATUS, bytes(29)), frame(HOST_QUITS, b""), frame(PAUSE, b"\x01")]), client, "any"
        if k == 5:
            # Candidate announces for the honest slots from addresses not theirs,
            # and for the member's own slot with made-up claims.
            slot = rng.choice([0, 1, 2])
            body = i32(slot) + i32(12) + i32(2**31 - 1 if rng.random() < 0.5 else tick + 1000)
            source = "candidate" if slot == 2 and rng.random() < 0.5 else rng.choice(["member", "any"])
            return frame(CANDIDATE_ANNOUNCE, body), client, source
        if k == 6:
            # Votes, to the host's server and to the guest's migration server.
            targets = [server] + self.migration_servers()
            return frame(VOTE, i32(rng.choice([0, 1, 2]))), rng.choice(targets), rng.choice(["member", "any"])
        if k == 7:
            # Ticks handed over in a host change, with other slots' commands (its own
            # would count: a member acts for its own slot), beyond what anybody else holds.
            targets = [server] + self.migration_servers()
            # Signed by the member itself, under its own slot or the old host's:
            # only a server the players followed signs ticks that count.
            entries = [[(cmd_id(rng.choice([-1, 0, 1]), rng.randrange(1, 99)), 0, b"+m0001,0001,0017,0017")]
                       for _ in range(rng.randrange(1, 8))]
            return tick_batch(max(tick - 2, 0), entries, rng.choice([0, 2]), m.keys), rng.choice(targets), "member"
        if k == 8:
            # Resend floods: ticks and messages from the member, a hand-over asked of
            # the honest clients from the member's candidate address.
            what = rng.randrange(3)
            if what == 0:
                return frame(TICK_RESEND, i32(max(tick - 300, -1))), server, "member"
            if what == 1:
                return frame(MESSAGE_RESEND, i32(0)), server, "member"
            return frame(TICK_RESEND, i32(-1)), client, "candidate"
        if k == 9:
            # Host lost from strangers; joins with a wrong password.
            if rng.random() < 0.5:
                return frame(HOST_LOST, b""), client, "any"
            return join("Intruder", server, b"wrong"), server, "any"
        # Keep-alives of strangers that would hold the game; chat lines to everyone.
        if rng.random() < 0.5:
            return keep_alive(1, 1, 1, 1, 0, 2**31 - 1), server, "any"
        return frame(CHAT, i32(rng.randrange(0, 50)) + short(b"012\x01[Member]  flood", 127)), server, \
            rng.choice(["member", "any"])

    def one(self, phase):
        r = self.rng.random()
        if r < 0.15:
            sort, (data, dst, src) = "random", (self.random_bytes(), self.rng.choice(self.targets()), "any")
        elif r < 0.40:
            sort, (data, dst, src) = "mutated", (self.mutated(), self.rng.choice(self.targets()),
                                                 self.rng.choice(["member", "any"]))
        elif r < 0.65:
            sort, (data, dst, src) = "range", self.out_of_range()
        else:
            sort, (data, dst, src) = "forged", self.forged()
        # From the member's own address a host lost would start a host change,
        # a leave or a drop would end a player's part: those are the member's
        # to choose (host lost only at the planned moment, drops only with a
        # state byte that drops nobody), not the flood's.
        if src == "member" and len(data) >= 8 and (data[7] in (LEAVE, SPEED) or
                                                   (data[7] == DROP and sort != "range")):
            src = "any"
        if src == "replay":
            try:
                self.m.sock.sendto(data, dst)
            except OSError:
                pass
            self.sent[sort] = self.sent.get(sort, 0) + 1
        else:
            self.send(sort, data, dst, src)
        self.by_phase[phase] = self.by_phase.get(phase, 0) + 1

    def close(self):
        for s in self.sockets:
            s.close()
        if self.raw is not None:
            self.raw.close()


# --- one game --------------------------------------------------------------

class Game:
    def __init__(self, args, label, attack, ticks, die_tick):
        self.args, self.label, self.attack, self.ticks, self.die_tick = args, label, attack, ticks, die_tick
        self.folder = os.path.join(args.out, label)
        os.makedirs(self.folder, exist_ok=True)
        self.error = None
        self.phase_times = {}
        self.attacker = None
        self.codes = (-1, -1)
        self.marks = []

    def start(self, words, name):
        return Player(self.args.korvfull, self.args.game, self.folder, name, words)

    def run(self):
        try:
            self.play()
        except Exception as e:  # reported as the game's failure
            self.error = "%s: %s" % (type(e).__name__, e)
        finally:
            for who in ("guest", "host"):
                p = getattr(self, who, None)
                if p is not None and p.process.poll() is None:
                    p.process.kill()
                    p.wait(10)
            if getattr(self, "member", None) is not None and not self.member.stop:
                self.member.close()

    def flood(self, phase, count, until=None, limit=60.0):
        """Sends up to `count` datagrams of the phase at the rate; stops early when until() holds."""
        start = time.monotonic()
        self.marks.append((phase, start))
        sent = 0
        while sent < count and time.monotonic() - start < limit:
            if until is not None and until():
                break
            if self.attacker is not None:
                for _ in range(min(200, count - sent)):
                    self.attacker.one(phase)
                sent += min(200, count - sent)
                ahead = sent / self.args.rate - (time.monotonic() - start)
                if ahead > 0:
                    time.sleep(ahead)
            else:
                time.sleep(0.01)
                sent = count if until is None else sent
        self.phase_times[phase] = self.phase_times.get(phase, 0.0) + time.monotonic() - start
        return sent

    def wait_for(self, what, limit):
        deadline = time.monotonic() + limit
        while not what():
            if time.monotonic() > deadline:
                raise RuntimeError("%s: waited %d s in vain for %s" % (self.label, limit, waited_for(what)))
            time.sleep(0.01)

    def open_game(self, host_words, guest_words, racer=None, before_guest=None):
        """Starts the host on a port known before it opens (so that strangers
        can race its own client for slot 0 from the start) and the guest
        (before_guest(server) runs first); returns the server's address once
        the server lists the guest."""
        common = ["PASSWORD", PASSWORD, "MAP", "Crossroads", "SIDES", "1,2,3"]
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.bind((LOOPBACK, 0))
        port = probe.getsockname()[1]
        probe.close()
        server = (LOOPBACK, port)
        racing = racer(server) if racer is not None else None
        self.host = self.start(["HOST", "3", str(port)] + host_words + common, "host")
        self.wait_for(lambda: self.host.port is not None or self.host.process.poll() is not None, 120)
        if self.host.port is None:
            raise RuntimeError("the host did not open its server")
        if before_guest is not None:
            before_guest(server)
        self.guest = self.start(["JOIN", "%s:%d" % server] + guest_words + common, "guest")
        # The guest has joined when the server lists its name.
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.bind((LOOPBACK, 0))
        probe.settimeout(0.1)

        def guest_listed():
            probe.sendto(frame(NAMES_QUERY, b""), server)
            try:
                data, _ = probe.recvfrom(1000)
            except socket.timeout:
                return False
            opened = open_frame(data)
            return opened is not None and opened[0] == NAMES and b"Guest\r" in opened[1]

        self.wait_for(guest_listed, 120)
        probe.close()
        # The strangers race until the server has answered: on a busy machine
        # the moment between its opening and the host's line may see none of
        # their joins.
        if racing is not None:
            self.race = racing.close()
        return server

    def play(self):
        a = self.args
        # The host dies (no goodbye) while it sends the batch of its tick:
        # only the member gets that batch, so the survivors hold different
        # ticks; they lose the host and elect the guest's migration server,
        # which takes the ticks the member hands over as the host signed them.
        # It plays on a little past the ticks compared otherwise. The guest
        # drops a lost host a second after it has found it silent.
        server = self.open_game(["TICKS", str(self.ticks + 30), "DROPAFTER", "600000", "DIEAFTERBATCH",
                                 str(self.die_tick), "LASTBATCHTO", "2"],
                                ["TICKS", str(self.ticks), "DROPAFTER", "1000"],
                                Racer if self.attack else None)
        m = self.member = Member(server)
        self.attacker = Attacker(m, random.Random(a.seed)) if self.attack else None
        budget = {name: int(a.datagrams * share) for name, share in PHASES}
        self.wait_for(lambda: m.joined and m.pv > 0 and len(m.players) == 3 and m.kv >= m.pv, 30)
        # Lobby: the member holds back its confirmation while the lobby is
        # attacked, and a stranger joins and leaves again and again.
        churn = Churn(server) if self.attack else None
        lobby = time.monotonic()
        self.flood("lobby", budget["lobby"])
        if churn is not None:
            time.sleep(max(0.0, CHURN_SECONDS - (time.monotonic() - lobby)))
            self.churn = churn.close()
        with m.lock:
            m.confirm = True
        self.wait_for(lambda: m.state in (3, 4), 60)
        # Loading: the member holds back its loading.
        self.flood("loading", budget["loading"])
        with m.lock:
            m.loaded = True
        self.wait_for(lambda: m.state == 4 and m.last_tick >= 20, 60)
        self.flood("running", budget["running"])
        # A false check value for the member's own slot: the honest machines,
        # a majority of two, mark its slot out of step and show nothing.
        self.false_report = m.false_sync_report() if self.attack else None
        # The member claims the host lost, again and again: every honest
        # machine hears its server itself, so nobody starts a host change and
        # the game keeps its pace (measured once the flood has drained).
        time.sleep(1.0)
        start_tick, start = m.last_tick, time.monotonic()
        claims = 0
        while time.monotonic() - start < HOST_LOST_SECONDS:
            if self.attack:
                m.claim_host_lost()
                claims += 1
            time.sleep(HOST_LOST_EVERY)
        self.claims = (claims, m.last_tick - start_tick, time.monotonic() - start, len(m.announcers))
        # The host dies after its batch of tick die_tick (to the member only):
        # the guest and the member lose it and elect the guest's migration
        # server.
        self.wait_for(lambda: m.announcers, 60)
        with m.lock:
            self.member_ahead = m.last_tick
        batches = m.batches
        left = budget["host change"] - self.flood("host change", budget["host change"],
                                                  until=lambda: m.batches > batches and not m.host_change)
        self.wait_for(lambda: m.batches > batches and not m.host_change, 60)
        self.host_changes = 1
        self.flood("running on", budget["running on"] + left,
                   until=(lambda: self.guest.process.poll() is not None) if self.attack else None)
        # Both games play their last ticks at the fastest.
        for _ in range(2):
            m.send(frame(SPEED, bytes([127])))
        limit = 120 + self.ticks / 5
        self.marks.append(("attack over", time.monotonic()))
        self.codes = (self.guest.wait(limit), self.host.wait(limit))
        self.marks.append(("ended", time.monotonic()))
        m.close()
        if self.attacker is not None:
            self.attacker.close()


class BurstGame(Game):
    """A game of its own beside the twins, the member's backlog holding it.
    The server drops nobody for that by itself: once the member was behind
    for SHOWN_SECONDS of the last BEHIND_WINDOW, every machine shows it
    lagging (the wait-for dialog) while it holds the game, and the players
    decide.
      thief  bursts of BURST_SECONDS held and BURST_PAUSE not, again and
             again; the honest machines' dialogs drop a player lagging for
             THIEF_DROPAFTER: the member is dropped in its first burst, both
             mark it absent at the same tick and play on at their pace.
      slow   one stall of SLOW_SECONDS (an honest slow machine); the
             dialogs never drop: the member stays, and the game plays on at
             its pace after the stall.
    Each is judged on its own: its host and guest agree at every tick."""

    def __init__(self, args, mode, ticks):
        Game.__init__(self, args, mode, False, ticks, 0)
        self.mode = mode
        self.before = self.during = self.after = 0.0
        self.burst_start = self.drop = None

    def play(self):
        drop_after = str(int(THIEF_DROPAFTER * 1000)) if self.mode == "thief" else "600000"
        server = self.open_game(["TICKS", str(self.ticks), "DROPAFTER", drop_after],
                                ["TICKS", str(self.ticks), "DROPAFTER", drop_after])
        m = self.member = Member(server)
        self.wait_for(lambda: m.joined and m.pv > 0 and len(m.players) == 3 and m.kv >= m.pv, 30)
        with m.lock:
            m.confirm = True
        self.wait_for(lambda: m.state in (3, 4), 60)
        with m.lock:
            m.loaded = True
        self.wait_for(lambda: m.state == 4 and m.last_tick >= 20, 60)
        self.marks.append(("running", time.monotonic()))
        # The pace once the start's catching up is over.
        time.sleep(1.0 + PACE_SECONDS)
        start = self.burst_start = time.monotonic()
        self.before = self.host.pace(start - PACE_SECONDS, start)
        self.marks.append(("bursts" if self.mode == "thief" else "stall", start))
        absent = "KorvFull: slot 2 absent from tick "
        held, free = (BURST_SECONDS, BURST_PAUSE) if self.mode == "thief" else (SLOW_SECONDS, 1e9)
        while self.host.first(absent) is None and time.monotonic() - start < BEHIND_WINDOW + 5:
            into = (time.monotonic() - start) % (held + free)
            with m.lock:
                m.backlog = BURST_BACKLOG if into < held else 0
            time.sleep(0.02)
        seen = self.host.first(absent)
        if self.mode == "thief":
            m.close()
            if seen is not None:
                self.drop = seen[0]
                self.marks.append(("dropped", self.drop))
                self.during = self.host.pace(start, self.drop)
                # The pace once the server has sent the ticks it held.
                self.wait_for(lambda: time.monotonic() > self.drop + 0.5 + PACE_SECONDS or
                              self.host.process.poll() is not None, 60)
                self.after = self.host.pace(self.drop + 0.5, self.drop + 0.5 + PACE_SECONDS)
        else:
            self.drop = seen[0] if seen is not None else None
            # The pace once the stall is over and the server has sent what it held.
            resumed = start + SLOW_SECONDS + 1.0
            self.during = self.host.pace(start, start + SLOW_SECONDS)
            self.after = self.host.pace(resumed, resumed + PACE_SECONDS)
        self.codes = (self.guest.wait(120), self.host.wait(120))
        if self.mode != "thief":
            m.close()
        self.marks.append(("ended", time.monotonic()))

    def judge(self, failures):
        """Prints the figures; adds what failed."""
        what = "%s game" % self.mode
        if self.error:
            failures.append("%s: %s" % (what, self.error))
            return
        if self.codes != (0, 0):
            failures.append("%s: exit codes guest %s, host %s" % ((what,) + tuple(self.codes)))
        host, guest = self.host.ticks(), self.guest.ticks()
        if len(host) < self.ticks or host != guest:
            differ = [t for t in range(1, self.ticks + 1) if host.get(str(t)) != guest.get(str(t))]
            failures.append("%s: the host and the guest differ from tick %s" % (what, (differ[:1] or ["-"])[0]))
        ticks = {who: (getattr(self, who).first("KorvFull: slot 2 absent from tick ") or (0, "-"))[1]
                 for who in ("host", "guest")}
        for who in ("host", "guest"):
            if any("Synchronization lost" in line for line in getattr(self, who).lines):
                failures.append("%s: the %s showed a loss of synchronisation" % (what, who))
        server = self.host.final("KorvFull: refused by the server: ") or "-"
        if self.mode == "slow":
            print("hostile_peer: a slow honest machine (a stall of %.0f s): %s; pace %.1f ticks a second before, "
                  "%.1f during the stall, %.1f after it; the host's server: %s" % (
                      SLOW_SECONDS, "dropped" if self.drop is not None else "kept", self.before, self.during,
                      self.after, server))
            if self.drop is not None:
                failures.append("the slow honest machine was dropped")
            if self.after < 0.8 * self.before:
                failures.append("slow game: the pace after the stall, %.1f ticks a second, is below the pace "
                                "before, %.1f" % (self.after, self.before))
            return
        if self.drop is None:
            print("hostile_peer: backlog bursts: the member was not dropped within %.0f s" % (BEHIND_WINDOW + 5))
            failures.append("the member that held the game in bursts was not dropped by the players")
            return
        after = self.drop - self.burst_start
        print("hostile_peer: backlog bursts (%.1f s held, %.1f s not): shown lagging, dropped by the players' "
              "wait-for dialogs (drop after %.0f s) %.1f s after the first burst, absent from tick %s (host) and %s "
              "(guest); pace %.1f ticks a second before, %.1f during the bursts, %.1f after the drop; the host's "
              "server: %s" % (BURST_SECONDS, BURST_PAUSE, THIEF_DROPAFTER, after, ticks["host"], ticks["guest"],
                              self.before, self.during, self.after, server))
        if ticks["host"] != ticks["guest"]:
            failures.append("thief game: the member left at tick %s on the host, %s on the guest" %
                            (ticks["host"], ticks["guest"]))
        if not SHOWN_SECONDS + THIEF_DROPAFTER - 0.5 <= after <= BURST_SECONDS:
            failures.append("the member that held the game in bursts was dropped %.1f s after its first, not once "
                            "shown lagging for %.0f s after it was behind for %.0f s" %
                            (after, THIEF_DROPAFTER, SHOWN_SECONDS))
        if self.after < 0.8 * self.before:
            failures.append("thief game: the pace after the drop, %.1f ticks a second, is below the pace before, "
                            "%.1f" % (self.after, self.before))


class ForgerGame(Game):
    """A game of its own beside the others: the member joins before the
    guest (slot 1, the guest slot 2), so that when the host dies the
    member's migration server wins the election and the guest follows it.
    The member then runs the game as its new server; in the forged game one
    of its ticks holds a command made up for the guest's slot, in its twin
    (the plain game) nothing. The guest must run the made-up command
    nowhere: both guests compute the same hash at every tick."""

    def __init__(self, args, forge, ticks, die_tick):
        Game.__init__(self, args, "forged" if forge else "plain", False, ticks, die_tick)
        self.forge = forge

    def play(self):
        def member_first(server):
            m = self.member = Member(server)
            self.wait_for(lambda: m.joined and m.pv > 0, 30)

        server = self.open_game(["TICKS", str(self.ticks + 30), "DROPAFTER", "600000", "DIEAFTERBATCH",
                                 str(self.die_tick)], ["TICKS", str(self.ticks), "DROPAFTER", "1000"],
                                before_guest=member_first)
        m = self.member
        self.wait_for(lambda: len(m.players) == 3 and m.kv >= m.pv and m.own_slot == 1, 30)
        with m.lock:
            m.confirm = True
        self.wait_for(lambda: m.state in (3, 4), 60)
        with m.lock:
            m.loaded = True
        self.wait_for(lambda: self.host.process.poll() is not None, 120)
        self.marks.append(("host died", time.monotonic()))
        # The guest finds the host silent, declares it lost and elects the
        # member's server (the lowest slot heard).
        time.sleep(1.0)
        m.serve(self.forge)
        self.marks.append(("member serves", time.monotonic()))
        self.codes = (self.guest.wait(120 + self.ticks / 5), self.host.wait(10))
        self.marks.append(("ended", time.monotonic()))
        m.close()


def waited_for(what):
    """The source text of a wait's condition, for the message of a wait in vain."""
    try:
        return inspect.getsource(what).strip()
    except (OSError, TypeError):
        return getattr(what, "__name__", "a condition")


class Racer:
    """Strangers that send joins with the host flag to the host's server port
    from before the host's program opens it until the server lists the guest:
    the slot of the host is the host program's own."""

    def __init__(self, server):
        self.server = server
        self.sent = 0
        self.stop = False
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((LOOPBACK, 0))
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        keys = KeyPair()
        while not self.stop:
            try:
                self.sock.sendto(join("Intruder", self.server, PASSWORD, keys.public, host=1), self.server)
                self.sent += 1
            except OSError:
                pass
            time.sleep(0.0005)

    def close(self):
        self.stop = True
        self.thread.join(2)
        self.sock.close()
        return self.sent


class Churn:
    """A stranger that joins (with the password, under a fresh key pair each
    time) and leaves again, as fast as the server answers."""

    def __init__(self, server):
        self.server = server
        self.cycles = self.admitted = 0
        self.stop = False
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((LOOPBACK, 0))
        self.sock.settimeout(0.002)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        cookie = bytes(16)
        while not self.stop:
            keys, nonce = KeyPair(), os.urandom(16)
            self.cycles += 1
            self.sock.sendto(join("Churn", self.server, PASSWORD, keys.public, nonce=nonce, cookie=cookie), self.server)
            # The answer, after the messages a new member gets first.
            deadline = time.monotonic() + 0.02
            while time.monotonic() < deadline:
                try:
                    data, _ = self.sock.recvfrom(4096)
                except OSError:
                    continue
                opened = open_frame(data)
                answer = join_answer(opened[1], nonce) if opened and opened[0] == JOIN_RESULT else None
                if answer is not None:
                    if answer[0] == JOIN_BUSY:
                        cookie = answer[2]
                    elif answer[0] == 0:
                        # Its leave, under the join's link, proves the key and leaves.
                        self.admitted += 1
                        leave = keys.seal(frame(LEAVE, b""), SESSION, answer[1], SERVER, answer[2])
                        self.sock.sendto(leave, self.server)
                    break

    def close(self):
        self.stop = True
        self.thread.join(2)
        self.sock.close()
        return self.cycles, self.admitted


def judge_forgers(forgers, failures):
    """The guests of the forged and the plain game: the same hash at every
    tick, the made-up command refused (and counted) in the forged one only."""
    forged, plain = forgers
    for g in forgers:
        if g.error:
            failures.append("%s game: %s" % (g.label, g.error))
            return
        if g.codes[0] != 0:
            failures.append("%s game: the guest ended with %s" % (g.label, g.codes[0]))
    a, b = forged.guest.ticks(), plain.guest.ticks()
    differ = [t for t in range(1, forged.ticks + 1) if a.get(str(t)) != b.get(str(t))]
    refused = {g.label: g.guest.final("KorvFull: refused by the session: ") or "-" for g in forgers}
    hosts = {g.label: (g.guest.first("KorvFull: slot 1 hosts the game from tick ") or (0, "-"))[1] for g in forgers}
    print("hostile_peer: a new host forging a command: the member's server hosts from tick %s (forged) and %s "
          "(plain), its made-up command for the guest in tick %d; the guests' hashes %s; the forged guest's "
          "session refused: %s; the plain one's: %s" % (
              hosts["forged"], hosts["plain"], forged.member.forged_tick if forged.member else -1,
              "equal at all %d ticks" % forged.ticks if not differ and len(a) >= forged.ticks else
              "differ from tick %s" % (differ[:1] or ["-"])[0], refused["forged"], refused["plain"]))
    if differ or len(a) < forged.ticks:
        failures.append("the guest of the forged game differs from the plain one's from tick %s" %
                        (differ[:1] or ["-"])[0])
    if "command without its owner's signature" not in refused["forged"]:
        failures.append("the guest did not refuse the new host's made-up command")
    if "command without its owner's signature" in refused["plain"]:
        failures.append("the guest of the plain game refused a command")


def names_on(server):
    """The names the server lists (its open answer to a names query), or b"" without an answer."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind((LOOPBACK, 0))
    probe.settimeout(0.1)
    try:
        probe.sendto(frame(NAMES_QUERY, b""), server)
        data, _ = probe.recvfrom(1000)
        opened = open_frame(data)
        return opened[1] if opened is not None and opened[0] == NAMES else b""
    except OSError:
        return b""
    finally:
        probe.close()


class JoinFlood:
    """Strangers that join with the password from a fresh socket under a fresh
    key pair each time, `rate` a second, and never prove their key nor try
    again: what kept a real guest out of the lobby before."""

    def __init__(self, server, rate, password=PASSWORD):
        self.server, self.rate, self.password = server, rate, password
        self.sent = self.busy = self.accepted = self.refused = 0
        self.pending = []
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        start = time.monotonic()
        while not self.stop:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((LOOPBACK, 0))
            s.setblocking(False)
            nonce = os.urandom(16)
            s.sendto(join("Flood", self.server, self.password, KeyPair().public, nonce=nonce), self.server)
            self.sent += 1
            self.pending.append((s, nonce, time.monotonic()))
            # Each socket's answer, if any, is read once it had time to come.
            while self.pending and (time.monotonic() - self.pending[0][2] > 0.2 or len(self.pending) > 200):
                self.read(*self.pending.pop(0)[:2])
            ahead = self.sent / self.rate - (time.monotonic() - start)
            if ahead > 0:
                time.sleep(ahead)

    def read(self, s, nonce):
        try:
            data = s.recv(4096)
            opened = open_frame(data)
            answer = join_answer(opened[1], nonce) if opened and opened[0] == JOIN_RESULT else None
            if answer is not None:
                if answer[0] == JOIN_BUSY:
                    self.busy += 1
                elif answer[0] == 0:
                    self.accepted += 1
                else:
                    self.refused += 1
        except OSError:
            pass
        s.close()

    def close(self):
        self.stop = True
        self.thread.join(5)
        time.sleep(0.2)
        for s, nonce, _ in self.pending:
            self.read(s, nonce)
        return self.sent, self.busy, self.accepted, self.refused


class JoinGame(Game):
    """A game of its own beside the others, on the join's defences, each
    beside its honest case: a host and a guest of KorvFull and the member.
      flood     the guest's program joins while strangers send FLOOD_RATE
                joins a second (the member's own join without them is the
                honest time to join)
      cloning   a stranger joins under the guest's and the host's public
                keys (which every player reads) and forwards whatever the
                server sends it to the guest from the server's address
                (through a raw socket where it may open one): the server
                refuses the joins, the guest stays in the lobby
      eviction  EVICTION_JOINS refused joins under fresh keys from fresh
                sockets; the member's captured players request, sent again,
                stays refused, a new one is answered
      restart   the member starts again on its address under a new key pair
                and joins again: it holds its slot under the new key
    Then the game starts and plays: the host and the guest agree at every tick."""
    FLOOD_RATE = 50
    EVICTION_JOINS = 500

    def __init__(self, args, ticks):
        Game.__init__(self, args, "joins", False, ticks, 0)
        self.figures = {}
        self.problems = []

    def play(self):
        common = ["PASSWORD", PASSWORD, "MAP", "Crossroads", "SIDES", "1,2,3", "TICKS", str(self.ticks)]
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.bind((LOOPBACK, 0))
        port = probe.getsockname()[1]
        probe.close()
        server = (LOOPBACK, port)
        self.host = self.start(["HOST", "3", str(port)] + common, "host")
        self.wait_for(lambda: self.host.port is not None or self.host.process.poll() is not None, 60)
        if self.host.port is None:
            raise RuntimeError("the host did not open its server")
        m = self.member = Member(server)
        self.wait_for(lambda: m.joined and m.pv > 0 and m.kv >= m.pv, 30)
        self.figures["member join"] = time.monotonic() - m.join_sent
        # Flood: the guest's program joins under it.
        flood = JoinFlood(server, self.FLOOD_RATE)
        time.sleep(1.0)
        start = time.monotonic()
        self.marks.append(("flood", start))
        self.guest = self.start(["JOIN", "%s:%d" % server] + common, "guest")
        self.wait_for(lambda: b"Guest\r" in names_on(server), 60)
        self.figures["guest join under flood"] = time.monotonic() - start
        self.figures["flood"] = flood.close()
        # Cloning: the guest's and the host's keys, from a stranger.
        self.wait_for(lambda: len(m.players) == 3 and m.kv >= m.pv, 30)
        with m.lock:
            names = [n for _, n, _ in m.players]
            keys = list(m.slot_keys)
        guest_slot = names.index(b"Guest")
        guest_address = m.slot_address(guest_slot)
        self.marks.append(("cloning", time.monotonic()))
        # (With the stranger's own key beside them: its join is answered, and
        # the answer, forwarded, is refused by the guest.)
        self.figures["cloning"] = self.clone(server, [keys[guest_slot], keys[0], KeyPair().public], guest_address)
        time.sleep(1.0)
        if b"Guest\r" not in names_on(server) or self.guest.process.poll() is not None:
            self.problems.append("the guest left the lobby after joins under its key")
        # Eviction: a captured players request of the member stays refused.
        self.marks.append(("eviction", time.monotonic()))
        self.figures["eviction"] = self.eviction(server, m)
        # Restart: the member under a new key pair on the same socket.
        self.marks.append(("restart", time.monotonic()))
        old = m.keys.public
        with m.lock:
            m.keys, m.nonce, m.cookie, m.binding = KeyPair(), os.urandom(16), bytes(16), None
            m.joined, m.kv, m.join_sent = False, -1, None
            new = m.keys.public
        start = time.monotonic()
        self.wait_for(lambda: m.joined and m.kv >= m.pv and m.own_slot >= 0 and m.slot_keys[m.own_slot] == new, 30)
        self.figures["restart"] = (time.monotonic() - start, m.own_slot, len(m.players), old in m.slot_keys)
        # The game.
        with m.lock:
            m.confirm = True
        self.wait_for(lambda: m.state in (3, 4), 60)
        with m.lock:
            m.loaded = True
        self.marks.append(("game", time.monotonic()))
        self.codes = (self.guest.wait(120 + self.ticks / 5), self.host.wait(120 + self.ticks / 5))
        self.marks.append(("ended", time.monotonic()))
        m.close()

    def clone(self, server, keys, forward_to):
        """Joins under the players' keys from a stranger, forwarding what comes back to the guest."""
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((LOOPBACK, 0))
        s.settimeout(0.05)
        try:
            raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        except OSError:
            raw = None
        got = forwarded = 0
        cookie = bytes(16)
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            for key in keys:
                nonce = os.urandom(16)
                s.sendto(join("Clone", server, PASSWORD, key, nonce=nonce, cookie=cookie), server)
                try:
                    data, _ = s.recvfrom(4096)
                except OSError:
                    continue
                got += 1
                opened = open_frame(data)
                answer = join_answer(opened[1], nonce) if opened and opened[0] == JOIN_RESULT else None
                if answer is not None and answer[0] == JOIN_BUSY:
                    cookie = answer[2]
                    continue
                # Whatever else the server sent the stranger goes to the guest as from the server.
                if raw is not None:
                    udp = struct.pack("!HHHH", server[1], forward_to[1], 8 + len(data), 0) + data
                    ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, socket.IPPROTO_UDP, 0,
                                     socket.inet_aton(server[0]), socket.inet_aton(forward_to[0]))
                    raw.sendto(ip + udp, (forward_to[0], 0))
                else:
                    s.sendto(data, forward_to)
                forwarded += 1
            time.sleep(0.1)
        s.close()
        if raw is not None:
            raw.close()
        return got, forwarded, raw is not None

    def eviction(self, server, m):
        """(answers to the replay, answers to a new request, joins sent, their answers)."""
        before = m.players_lists
        request = m.sealed(frame(PLAYERS_REQUEST, b""), server)
        m.sock.sendto(request, server)
        self.wait_for(lambda: m.players_lists > before, 10)
        answered = 0
        for i in range(self.EVICTION_JOINS):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((LOOPBACK, 0))
            s.settimeout(0.02)
            s.sendto(join("Evict", server, b"wrong", KeyPair().public, nonce=os.urandom(16)), server)
            try:
                s.recvfrom(4096)
                answered += 1
            except OSError:
                pass
            s.close()
        time.sleep(0.5)
        before = m.players_lists
        m.sock.sendto(request, server)
        time.sleep(1.5)
        replayed = m.players_lists - before
        before = m.players_lists
        m.send(frame(PLAYERS_REQUEST, b""))
        deadline = time.monotonic() + 5
        while m.players_lists == before and time.monotonic() < deadline:
            time.sleep(0.05)
        return replayed, m.players_lists - before, self.EVICTION_JOINS, answered

    def judge(self, failures):
        if self.error:
            failures.append("joins game: %s" % self.error)
            return
        f = self.figures
        sent, busy, accepted, refused = f.get("flood", (0, 0, 0, 0))
        print("hostile_peer: join flood (%d joins a second from fresh sockets): the guest's program joined in "
              "%.1f s (the member's own join without a flood: %.2f s); %d joins sent: %d busy, %d accepted and "
              "never proved, %d refused" % (self.FLOOD_RATE, f.get("guest join under flood", -1),
                                             f.get("member join", -1), sent, busy, accepted, refused))
        got, forwarded, raw = f.get("cloning", (0, 0, False))
        print("hostile_peer: key cloning (the guest's and the host's keys, and the stranger's own beside them, "
              "%s): %d answers to the stranger, %d forwarded to the guest; the guest %s" % ("forwarded from the server's address" if raw else
                                                         "forwarded from the stranger's socket", got, forwarded,
                                                         "stayed" if not self.problems else "left"))
        replayed, fresh, joins, answered = f.get("eviction", (0, 0, 0, 0))
        print("hostile_peer: link eviction: %d refused joins under fresh keys (%d answered); the member's captured "
              "players request again: %d answers; a new one: %d" % (joins, answered, replayed, fresh))
        seconds, slot, count, old_listed = f.get("restart", (-1, -1, 0, True))
        print("hostile_peer: the member started again under a new key: joined again in %.1f s in slot %d of %d, "
              "the old key %s" % (seconds, slot, count, "still listed" if old_listed else "gone"))
        print("hostile_peer: joins game: the host's server refused: %s" % (
            self.host.final("KorvFull: refused by the server: ") or "-"))
        failures.extend("joins game: " + p for p in self.problems)
        if self.codes != (0, 0):
            failures.append("joins game: exit codes guest %s, host %s" % self.codes)
        host, guest = self.host.ticks(), self.guest.ticks()
        if len(host) < self.ticks or host != guest:
            failures.append("joins game: the host and the guest differ or end early")
        if not 0 <= f.get("guest join under flood", 99) <= 20:
            failures.append("joins game: the guest did not join within 20 s under the flood")
        if got < 1 or forwarded < 1:
            failures.append("joins game: the stranger's own join was not answered, so nothing was forwarded")
        if accepted + busy + refused == 0:
            failures.append("joins game: the flood heard nothing")
        if replayed != 0 or fresh < 1:
            failures.append("joins game: after the refused joins a replay was answered %d times, a new request "
                            "%d times" % (replayed, fresh))
        if old_listed or seconds < 0:
            failures.append("joins game: the restarted member did not hold its slot under its new key")
        if "join under a key a player holds" not in self.host.final("KorvFull: refused by the server: "):
            failures.append("joins game: the server did not refuse the joins under the players' keys")

def kib(game, who):
    text = getattr(game, who).final("KorvFull: resident memory ")
    return int(text.split()[0]) if text else -1


def received(game, who, which):
    text = getattr(game, who).final("KorvFull: %s socket received " % which)
    return int(text.split()[0]) if text else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--korvfull", required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--datagrams", type=int, default=10000)
    p.add_argument("--rate", type=float, default=20000, help="attack datagrams a second")
    p.add_argument("--seed", type=int, default=68)
    p.add_argument("--ticks", type=int, default=0, help="ticks compared (0: enough for the attack)")
    p.add_argument("--join-flood", type=int, default=JoinGame.FLOOD_RATE,
                   help="joins a second from fresh sockets while the joins game's guest joins")
    a = p.parse_args()
    a.korvfull, a.game, a.out = (os.path.abspath(x) for x in (a.korvfull, a.game, a.out))
    os.makedirs(a.out, exist_ok=True)
    # The game runs at 35 ticks a second (the member's speed steps are left
    # to the end). The host dies once the running phase and the claims of a
    # lost host are over; the rest is the host change and the game after it.
    attack = a.datagrams / a.rate
    # (The flood may take half as long again as its rate says.)
    die = 20 + int(35 * (1.6 * PHASE_SHARE["running"] * attack + HOST_LOST_SECONDS + 5.0))
    ticks = a.ticks or die + 300 + int(35 * 1.5 * (PHASE_SHARE["host change"] + PHASE_SHARE["running on"]) * attack)
    games = [Game(a, "reference", False, ticks, die), Game(a, "attacked", True, ticks, die)]
    # The bursts game: about 20 ticks and the pace before the bursts, the
    # bursts until the drop (at about 5 % of the pace) and a few seconds of
    # the pace after it.
    # The thief game: about 20 ticks and the pace before the bursts, the
    # bursts until the drop and a few seconds of the pace after it; the slow
    # game the same around its stall.
    bursts = [BurstGame(a, "thief", 20 + int(35 * (2 * PACE_SECONDS + 3))),
              BurstGame(a, "slow", 20 + int(35 * (2 * PACE_SECONDS + 4)))]
    # The forged and the plain game: the host dies after 100 ticks, the
    # member's server runs 150 more (its made-up command 40 ticks after it
    # takes over).
    forgers = [ForgerGame(a, True, 250, 100), ForgerGame(a, False, 250, 100)]
    joins = JoinGame(a, 200)
    joins.FLOOD_RATE = a.join_flood
    started = time.monotonic()
    threads = [threading.Thread(target=g.run) for g in games + bursts + forgers + [joins]]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.monotonic() - started
    ref, hit = games
    failures = []
    for g in games:
        if g.error:
            failures.append("%s game: %s" % (g.label, g.error))
    if not failures:
        for g in games:
            # The host dies as planned (killed by itself: no goodbye).
            if g.codes[0] != 0 or g.codes[1] in (0, None):
                failures.append("%s game: exit codes guest %d, host %d" % (g.label, g.codes[0], g.codes[1]))
        traces = {(g.label, who): getattr(g, who).ticks() for g in games for who in ("host", "guest")}
        reference = traces[("reference", "guest")]
        for key, trace in traces.items():
            # The host's trace ends where it died; the guest's goes on.
            last = ticks if key[1] == "guest" else max([int(t) for t in trace] or [0])
            # A guest's game runs its ticks (the member's side stays in it
            # after the host's death): hashes past a trace's end compare
            # nothing.
            if key[1] == "guest" and max([int(t) for t in trace] or [0]) < ticks:
                failures.append("%s guest: its trace ends at tick %d, before the %d ticks compared" %
                                (key[0], max([int(t) for t in trace] or [0]), ticks))
            if key[1] == "host" and last < die - 5:
                failures.append("%s host: its trace ends at tick %d, before it was to die after %d" %
                                (key[0], last, die))
            for t in range(1, last + 1):
                if trace.get(str(t)) != reference.get(str(t)):
                    failures.append("%s %s: tick %d hash %s, the reference guest's %s" %
                                    (key[0], key[1], t, trace.get(str(t)), reference.get(str(t))))
                    break
        for g in games:
            for who in ("host", "guest"):
                if any("Synchronization lost" in line for line in getattr(g, who).lines):
                    failures.append("%s %s: showed a loss of synchronisation" % (g.label, who))
        for who in ("host", "guest"):
            r, h = kib(ref, who), kib(hit, who)
            print("hostile_peer: %s resident memory %d KiB, reference %d KiB (%+.1f %%)" %
                  (who, h, r, 100.0 * (h - r) / r if r > 0 else 0))
            if r <= 0 or h <= 0 or abs(h - r) > 0.10 * r:
                failures.append("%s: resident memory %d KiB against %d KiB of the reference" % (who, h, r))
    atk = hit.attacker
    if atk is not None:
        total = sum(atk.sent.values())
        attack_time = sum(hit.phase_times.values())
        print("hostile_peer: %d datagrams sent in %.1f s of attack (%d with forged source addresses)" %
              (total, attack_time, atk.forged_sources))
        print("hostile_peer: by sort: " + ", ".join("%s %d" % kv for kv in sorted(atk.sent.items())))
        print("hostile_peer: by phase: " + ", ".join("%s %d in %.1f s" % (name, atk.by_phase.get(name, 0),
                                                                          hit.phase_times.get(name, 0.0))
                                                     for name, _ in PHASES))
        print("hostile_peer: host changes: %d in the attacked game" % getattr(hit, "host_changes", 0))
        for g in games:
            began = g.guest.first("KorvFull: host change begins at tick ")
            print("hostile_peer: %s game: the dying host's last batch to the member only: it held ticks up to %s, "
                  "the guest's game was at tick %s; the new server sent %d of the member's ticks again, %d with "
                  "other content; the guest's session: %s" % (
                      g.label, getattr(g, "member_ahead", "-"), began[1].split()[0] if began else "-",
                      g.member.sent_again, g.member.conflicts,
                      g.guest.final("KorvFull: refused by the session: ") or "-"))
            if g.member.conflicts:
                failures.append("%s game: the new server sent ticks the member held with other content" % g.label)
        print("hostile_peer: %d datagrams from the addresses of honest endpoints (forged through a raw socket)" %
              atk.forged_honest)
        print("hostile_peer: slot-0 race: %d joins with the host flag before the host's own; "
              "the host's server refused in the lobby: %s" %
              (getattr(hit, "race", 0), hit.host.final("KorvFull: refused by the server in the lobby: ") or "-"))
        cycles, admitted = getattr(hit, "churn", (0, 0))
        print("hostile_peer: join/leave churn: %d cycles, %d admitted" % (cycles, admitted))
        claims, claim_ticks, claim_time, announcers = getattr(hit, "claims", (0, 0, 1.0, 0))
        ref_claims = getattr(ref, "claims", (0, 0, 1.0, 0))
        print("hostile_peer: %d claims of a lost host in %.1f s: %d candidates heard, pace %.1f ticks a second "
              "(the reference's %.1f)" % (claims, claim_time, announcers, claim_ticks / claim_time,
                                           ref_claims[1] / ref_claims[2]))
        if announcers:
            failures.append("a member's claims of a lost host started a host change")
        steps = {who: hit_final for who, hit_final in
                 (("host", hit.host.final("KorvFull: players out of step: ")),
                  ("guest", hit.guest.final("KorvFull: players out of step: ")))}
        print("hostile_peer: a false check value of the member's own slot (%s first in its tick); players out of "
              "step: host %s, guest %s" % ("seen" if hit.false_report else "not seen", steps["host"] or "-",
                                            steps["guest"] or "-"))
        if any(v.split() != ["2"] for v in steps.values()):
            failures.append("the member's false check value did not mark its slot (and only it) on both machines")
        if claim_ticks / claim_time < 0.8 * ref_claims[1] / ref_claims[2]:
            failures.append("the claims of a lost host slowed the game")
        if getattr(hit, "race", 0) > 0 and "host flag" not in hit.host.final("KorvFull: refused by the server in the lobby: "):
            failures.append("no join with the host flag was refused in the slot-0 race")
        if hasattr(hit, "host") and hasattr(ref, "host"):
            extra = received(hit, "host", "server") - received(ref, "host", "server")
            print("hostile_peer: the host's server socket took %d datagrams more than the reference's, "
                  "%.0f a second over the attack" % (extra, extra / attack_time if attack_time > 0 else 0))
            for g in games:
                for who in ("host", "guest"):
                    print("hostile_peer: %s %s refused: session: %s | server: %s" % (
                        g.label, who, getattr(g, who).final("KorvFull: refused by the session: ") or "-",
                        getattr(g, who).final("KorvFull: refused by the server: ") or "-"))
        if total < a.datagrams:
            failures.append("only %d of %d datagrams were sent" % (total, a.datagrams))
    for b in bursts:
        b.judge(failures)
    judge_forgers(forgers, failures)
    joins.judge(failures)
    for g in games + bursts + forgers + [joins]:
        print("hostile_peer: %s game: " % g.label + ", ".join("%s at %.1f s" % (name, t - started) for name, t in g.marks))
    print("hostile_peer: %d ticks compared, %.1f s in all" % (ticks, elapsed))
    for f in failures:
        print("hostile_peer: FAILED: " + f)
    if not failures:
        print("hostile_peer: passed: equal hashes at every tick, memory within 10 %, no crash")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
