#!/usr/bin/env python3
"""A small stand-in for the two web services the game talks to: the clan
ladder (/cb_inbound.php) and the master server (/index.php). It speaks the
reply grammar "OK:<payload>" / "ERR<code>+<line>" and scrambles payloads with
its own digit shift, written independently of the game's code.

Usage: web_services.py PORT_FILE [LOG_FILE]
Listens on 127.0.0.1 on a free port, writes the port to PORT_FILE and serves
until it is terminated; with LOG_FILE every request is also appended there as
a line "key=value&key=value...", the password fields left out. Requests with these ACTION values steer it (tests):
  __REPLIES  FOR=<action> REPLIES=<r1>\\n<r2>...  canned replies, used in order
  __LIST     LIST=<addr>;<name>;...  GAMES=<gid>=<addr>;...  the game list
  __USER     UN, PW, STATS  a ladder account
  __LOG      the requests so far, one a line: key=value&key=value...
The environment setting KORV_WEB_SLOW=<action>=<seconds> makes every
request with that action wait so long before its reply (a server that
hangs); with LOG_FILE, LOG_FILE.waiting is written when such a wait begins.
"""
import email.parser
import email.policy
import http.server
import math
import os
import random
import sys
import threading
import time

LOCK = threading.Lock()
LOG = []
CANNED = {}
USERS = {"tester": ("secret", "12;3;-4;KV")}
SESSIONS = {}
LIST = ""
GAMES = {}
VERSION = "1.10.2."


def shift_key(seed):
    text = "%.15g" % abs(math.sin(seed))
    key = [int(c) for c in text if c in "123456789"][:9]
    return key or [1]


def shift(data, seed, sign):
    key = shift_key(seed)
    return bytes((b + sign * key[i % len(key)]) % 256 for i, b in enumerate(data))


def parse_form(headers, body):
    raw = b"Content-Type: " + headers["Content-Type"].encode() + b"\r\n\r\n" + body
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(raw)
    fields = []
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        fields.append((name, part.get_payload(decode=True).decode("latin-1")))
    return fields


def answer(path, fields, client_ip):
    global LIST
    form = dict(fields)
    action = form.get("ACTION", "")
    if action == "__REPLIES":
        CANNED[form["FOR"]] = form["REPLIES"].split("\n")
        return b"OK:"
    if action == "__LIST":
        LIST = form.get("LIST", "")
        GAMES.clear()
        for item in filter(None, form.get("GAMES", "").split(";")):
            gid, addr = item.split("=")
            GAMES[gid] = addr
        return b"OK:"
    if action == "__USER":
        USERS[form["UN"]] = (form["PW"], form.get("STATS", ""))
        return b"OK:"
    if action == "__LOG":
        return "\n".join("&".join(k + "=" + v for k, v in fields) for _, fields in LOG).encode("latin-1")
    LOG.append([action, fields])
    if len(sys.argv) > 2:
        with open(sys.argv[2], "a") as f:
            f.write("&".join(k + "=" + v for k, v in fields if k not in ("PWD", "PW")) + "\n")
    if CANNED.get(action):
        return CANNED[action].pop(0).encode("latin-1")
    if path.endswith("/cb_inbound.php"):
        return ladder(action, form)
    return master(action, form, client_ip)


def ladder(action, form):
    if form.get("KVVER", VERSION) != VERSION and action != "EGWL":
        return b"ERR402+20"
    if action == "STATUS":
        return b"OK:up"
    if action == "LINUN":
        if form.get("UN") not in USERS:
            return b"ERR401+31"
        sid = "S%06d" % random.randint(0, 999999)
        seed = random.randint(4, 13)
        SESSIONS[sid] = (form["UN"], seed)
        return ("OK:%s;%d;%d" % (sid, seed, 1000 + len(SESSIONS))).encode()
    if action == "LINPW":
        user, seed = SESSIONS.get(form.get("SID"), (None, 0))
        if user is None:
            return b"ERR400+40"
        typed = shift(form.get("PWD", "").encode("latin-1"), seed, -1).decode("latin-1")
        if typed != USERS[user][0]:
            return b"ERR401+44"
        return ("OK:" + USERS[user][1]).encode()
    if action in ("SGI", "EGWL"):
        return b"OK:"
    return b"ERR400+50"


def master(action, form, client_ip):
    if action == "GETMYIP":
        return ("OK:" + client_ip).encode()
    if action == "GETLIST":
        seed = int(form.get("SEED", "0"))
        if form.get("GETTYPE") == "IP":
            addr = GAMES.get(form.get("GID"))
            if addr is None:
                return b"ERR400+60"
            return b"OK:" + shift(addr.encode(), seed, 1)
        if form.get("PVER") != "39":  # multiplayer/messages.h kProtocolVersion
            return b"ERR402+63"
        return b"OK:" + shift(LIST.encode("latin-1"), seed, 1)
    if action in ("ADDGAME", "DELETEGAME"):
        return b"OK:"
    return b"ERR400+70"


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        try:
            fields = parse_form(self.headers, body)
            slow_action, _, slow_seconds = os.environ.get("KORV_WEB_SLOW", "").partition("=")
            if slow_action and dict(fields).get("ACTION") == slow_action:
                if len(sys.argv) > 2:
                    open(sys.argv[2] + ".waiting", "w").close()
                time.sleep(float(slow_seconds))
            with LOCK:
                reply = answer(self.path, fields, self.client_address[0])
            status = 200
        except Exception as error:  # a broken request: a page, not a reply
            reply, status = ("<html><body>%s</body></html>" % error).encode(), 500
        self.send_response(status)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    temp = sys.argv[1] + ".tmp"
    with open(temp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temp, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
