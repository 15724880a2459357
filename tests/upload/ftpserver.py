#!/usr/bin/python3
"""A small FTP server for the upload tests, on 127.0.0.1 only.

Usage: ftpserver.py ROOT LOGFILE [REFUSED]

Serves ROOT to two users: "writer" (password "wpass", full rights) and "reader" (password "rpass",
list and read only). Binds a free port and prints it on stdout, one line. Every command line a client
sends is appended to LOGFILE as "<connection number> <command line>", with the argument of PASS
masked. Runs until it is terminated.

REFUSED makes the server behave like one that does not know some commands: a comma-separated list
of CMD=CODE (e.g. "SIZE=500,MDTM=502"); each such command is answered with that code and nothing
else is done. A refused command answered with 421 also closes the connection, as a server that
ends the session does.
"""
import itertools
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write("usage: ftpserver.py ROOT LOGFILE [REFUSED]\n")
        return 2
    root, log_path = sys.argv[1], sys.argv[2]
    refused = {}
    if len(sys.argv) == 4 and sys.argv[3]:
        for item in sys.argv[3].split(","):
            cmd, code = item.split("=")
            refused[cmd.strip().upper()] = int(code)
    log = open(log_path, "a", encoding="utf-8", buffering=1)
    numbers = itertools.count(1)

    class LoggingHandler(FTPHandler):
        auth_failed_timeout = 0  # refuse a bad log-in at once

        def on_connect(self):
            self.number = next(numbers)

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ******" if cmd == "PASS" else line
            log.write("%d %s\n" % (self.number, shown))
            if cmd in refused:
                code = refused[cmd]
                if code == 421:
                    self.respond("421 Service not available, closing control connection.")
                    self.close_when_done()
                else:
                    self.respond("%d Command \"%s\" not understood." % (code, cmd))
                return
            super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user("writer", "wpass", root, perm="elradfmwMT")
    authorizer.add_user("reader", "rpass", root, perm="elr")
    LoggingHandler.authorizer = authorizer
    LoggingHandler.banner = "test server ready"

    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    print(server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
