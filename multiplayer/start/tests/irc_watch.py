#!/usr/bin/env python3
"""A real IRC server (ngircd) on loopback for the programs' lobby chat, and a
watcher in its channel that writes down every line the server sends it.

Usage: irc_watch.py PORT_FILE LOG_FILE [CHANNEL]
Starts ngircd with a generated configuration on a free port of 127.0.0.1,
joins CHANNEL (default #korvath) as the nick "watcher", writes the port to
PORT_FILE once it is in the channel and appends each received line to
LOG_FILE (answering the server's PING) until it is terminated; the server
ends with it. When the n-th other user has joined the channel it writes the
empty file LOG_FILE.joined<n>, which a program's input script can wait for.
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
    for _ in range(500):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=1)
        except OSError:
            time.sleep(0.01)
    raise SystemExit("ngircd did not start")


def main():
    port_file, log_file = sys.argv[1], sys.argv[2]
    channel = sys.argv[3] if len(sys.argv) > 3 else "#korvath"
    folder = tempfile.mkdtemp(prefix="korv_irc_")
    port = free_port()
    server = start_server(folder, port)

    def stop(*_):
        server.terminate()
        shutil.rmtree(folder, ignore_errors=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    sock = connect(port)
    sock.settimeout(None)
    sock.sendall(b"NICK watcher\r\nUSER watcher 0 * :watcher\r\n")
    pending = b""
    announced = False
    joined = 0
    with open(log_file, "a") as log:
        while True:
            data = sock.recv(4096)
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
                elif len(words) > 1 and words[1] == "JOIN" and not words[0].startswith(":watcher!"):
                    joined += 1
                    open(log_file + ".joined%d" % joined, "w").close()
                elif len(words) > 1 and words[1] == "001":
                    sock.sendall(("JOIN " + channel + "\r\n").encode("latin-1"))
                elif len(words) > 1 and words[1] == "366" and not announced:
                    announced = True
                    temp = port_file + ".tmp"
                    with open(temp, "w") as f:
                        f.write(str(port))
                    os.replace(temp, port_file)


if __name__ == "__main__":
    main()
