#!/usr/bin/env python3
"""Writes the seed inputs of the master-list and ladder-reply fuzz targets.

Usage: make_corpus.py  (writes master_list_corpus/ and ladder_replies_corpus/
beside this script)

An input is records: selector, kind, uint16 length, payload (see
multiplayer/fuzz/records.h); the meaning of the selector is each target's
(master_list.cpp, ladder_replies.cpp).
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import make_fixtures as fx  # noqa: E402

REPLY, TIMER, RAW, REFRESH = 0x80, 0x40, 0x20, 0x10


def record(selector, kind, payload):
    return bytes([selector, kind]) + struct.pack("<H", len(payload)) + payload


def info(players, capacity, protocol=fx.PROTOCOL):
    return fx.i32(protocol) + bytes([players, capacity]) + fx.short("Host", 20) + fx.i32(7) + bytes([0, 0]) + \
        fx.short("", 20) + fx.short("", 10)


def write(name, data, folder="master_list_corpus"):
    out = os.path.join(HERE, folder)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, name), "wb") as fh:
        fh.write(data)


def main():
    games = b"OK:10.0.0.1;First game;10.0.0.2:27963;Second;192.168.7.9;Third"
    write("three_games", record(REPLY, 0, games) + record(0, 39, info(2, 8)) + record(1, 39, info(1, 4)) +
          record(0, 39, info(3, 8)) + record(TIMER, 2, b"") + record(TIMER | 2, 39, info(5, 6)) +
          record(TIMER, 0, b"") + record(TIMER, 0, b""))
    write("refused_replies", record(REPLY, 0, games) + record(0, 39, info(9, 8)) + record(1, 39, info(2, 13)) +
          record(2, 39, info(1, 2, 36)) + record(7, 39, info(1, 2)) + record(RAW | 0, 0, fx.frame(39, info(1, 2))))
    write("odd_and_bad_lists", record(REPLY, 0, b"OK:10.0.0.1;One;10.0.0.2") + record(REFRESH | REPLY, 0,
          b"OK:0.0.0.7;zero;224.0.0.1;multicast;255.255.255.255;broadcast;1.2.3.4:80;port;01.2.3.4;lead") +
          record(REFRESH | REPLY, 0, b"ERR404+7") + record(REFRESH | REPLY, 0, b"OK:"))
    write("refresh_keeps_known", record(REPLY, 0, b"OK:10.0.0.1;First") + record(0, 39, info(1, 2)) +
          record(REFRESH | REPLY, 0, b"OK:10.0.0.3;Other") + record(0, 39, info(1, 2)) + record(1, 39, info(2, 2)))

    ladder()


def ladder():
    call, failed = 0x80, 0x40

    def w(name, data):
        write(name, data, "ladder_replies_corpus")

    w("status", record(call | 0, 0, b"OK:up") + record(call | 0, 0, b"OK:down") + record(call | 0, 0, b"ERR500"))
    w("login", record(0, 0, b"OK:sess42;7;1234") + record(call | 1, 0, b"OK:10;20;30;TAG") +
      record(0, 0, b"OK:sess;x;1") + record(call | 1, 0, b"OK:") + record(0, 0, b"ERR401") +
      record(call | 1, 0, b"") + record(0, 0, b"OK:s;7;9") + record(call | 1, 0, b"ERR401+3"))
    w("game", record(call | 2, 0, b"OK:") + record(call | 3, 1, b"ERR404+7") + record(0, 0, b"ERR404") +
      record(0, 0, b"OK:") + record(call | 3, 2, b"OK:") + record(call | 4, 0, b"<b>ERR</b>"))
    w("announce", record(call | 5, 0, b"OK:") + record(call | 6, 0, b"<html>busy</html>") +
      record(failed | call | 5, 0, b"Service Unavailable") + record(call | 7, 0, b"OK:"))


if __name__ == "__main__":
    main()
