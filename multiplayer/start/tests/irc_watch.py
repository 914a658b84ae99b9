#!/usr/bin/env python3
"""A real IRC server (ngircd) on loopback for the programs' lobby chat, and a
watcher in its channel that writes down every line the server sends it.

Usage: irc_watch.py PORT_FILE LOG_FILE [CHANNEL] [--hold FILE] [NICK...]
Starts ngircd with a generated configuration on a free port of 127.0.0.1,
joins CHANNEL (default #korvath) as the nick "watcher", writes the port to
PORT_FILE once it is in the channel and appends each received line to
LOG_FILE (answering the server's PING) until it is terminated; the server
ends with it. With --hold the server stands still (stopped) from then on
until FILE exists, as a slow server would: the programs' connections are
taken, but their welcome comes only when FILE is there. Five times a second it asks the server how many connections
it has (LUSERS) and which of the NICKs are on (ISON, answered with a 303
line). Once the server holds n connections besides the watcher's it writes
the empty file LOG_FILE.connected<n>, and once n nicks besides its own have
joined the channel the empty file LOG_FILE.joined<n>: a program's input
script can wait for either.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(folder, port):
    binary = shutil.which("ngircd") or "/usr/sbin/ngircd"
    os.makedirs(os.path.join(folder, "include"))
    conf = os.path.join(folder, "ngircd.conf")
    with open(conf, "w") as f:
        f.write("[Global]\nName = irc.korv.test\nInfo = lobby chat test\nAdminInfo1 = test\nAdminInfo2 = test\n"
                "AdminEMail = test@127.0.0.1\nListen = 127.0.0.1\nPorts = %d\nMotdPhrase = \"test lobby\"\n"
                "PidFile = %s\n[Limits]\nMaxConnectionsIP = 0\nMaxNickLength = 30\nPingTimeout = 300\n"
                "MaxPenaltyTime = 0\n[Options]\nDNS = no\nIdent = no\nPAM = no\nIncludeDir = %s\n"
                % (port, os.path.join(folder, "ngircd.pid"), os.path.join(folder, "include")))
    return subprocess.Popen([binary, "--nodaemon", "--config", conf], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def connect(port):
    # A busy machine may take long to start the server: two minutes at most.
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=1)
        except OSError:
            time.sleep(0.01)
    raise SystemExit("ngircd did not start: waited 120 s in vain for a connection to port %d" % port)


def main():
    port_file, log_file = sys.argv[1], sys.argv[2]
    channel = sys.argv[3] if len(sys.argv) > 3 else "#korvath"
    nicks = sys.argv[4:]
    hold = None
    if nicks[:1] == ["--hold"] and len(nicks) > 1:
        hold, nicks = nicks[1], nicks[2:]
    held = False
    folder = tempfile.mkdtemp(prefix="korv_irc_")
    port = free_port()
    server = start_server(folder, port)

    def stop(*_):
        server.send_signal(signal.SIGCONT)
        server.terminate()
        shutil.rmtree(folder, ignore_errors=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    sock = connect(port)
    sock.settimeout(0.2)
    sock.sendall(b"NICK watcher\r\nUSER watcher 0 * :watcher\r\n")
    pending = b""
    announced = False
    users = unknown = 0
    connected = 0
    joined = set()
    with open(log_file, "a") as log:
        while True:
            try:
                data = sock.recv(4096)
            except socket.timeout:
                if held:
                    if not os.path.exists(hold):
                        continue
                    held = False
                    server.send_signal(signal.SIGCONT)
                if announced:
                    ask = "LUSERS\r\n" + ("ISON " + " ".join(nicks) + "\r\n" if nicks else "")
                    sock.sendall(ask.encode("latin-1"))
                continue
            if not data:
                stop()
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                text = line.decode("latin-1")
                log.write(text + "\n")
                log.flush()
                words = text.split()
                if words and words[0] == "PING":
                    sock.sendall(("PONG " + " ".join(words[1:]) + "\r\n").encode("latin-1"))
                elif len(words) > 5 and words[1] == "251":
                    users = int(words[5])
                elif len(words) > 3 and words[1] == "253":
                    unknown = int(words[3])
                elif len(words) > 1 and words[1] == "255":
                    # The end of the LUSERS answer: the connections besides the watcher's.
                    while connected < users + unknown - 1:
                        connected += 1
                        open(log_file + ".connected%d" % connected, "w").close()
                    unknown = 0
                elif len(words) > 2 and words[1] == "JOIN" and words[0].startswith(":"):
                    nick = words[0][1:].split("!")[0]
                    if nick != "watcher" and nick not in joined:
                        joined.add(nick)
                        open(log_file + ".joined%d" % len(joined), "w").close()
                elif len(words) > 1 and words[1] == "001":
                    sock.sendall(("JOIN " + channel + "\r\n").encode("latin-1"))
                elif len(words) > 1 and words[1] == "366" and not announced:
                    announced = True
                    temp = port_file + ".tmp"
                    with open(temp, "w") as f:
                        f.write(str(port))
                    os.replace(temp, port_file)
                    if hold is not None:
                        server.send_signal(signal.SIGSTOP)
                        held = True


if __name__ == "__main__":
    main()
