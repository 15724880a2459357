#!/usr/bin/python3
"""A small FTP server for the upload tests, on 127.0.0.1 only.

Usage: ftpserver.py ROOT LOGFILE [REFUSED]

Serves ROOT to two users: "writer" (password "wpass", full rights) and "reader" (password "rpass",
list and read only). Binds a free port and prints it on stdout, one line. Every command line a client
sends is appended to LOGFILE as "<connection number> <command line>", with the argument of PASS
masked. Runs until it is terminated.

REFUSED makes the server misbehave on some commands; a comma-separated list of:
  CMD=CODE     the command is answered with that code and nothing else is done (e.g.
               "SIZE=500,MDTM=502"), as a server that does not know it;
  CMD+=CODE    the command is carried out, but answered with that code in place of its own reply;
  STOR@N=CODE  a STOR receives N bytes or a little more (a read of up to 64 KiB may pass N), then the
               data connection is closed and the code is the answer.
An answer of 421 also closes the connection, as a server that ends the session does.

When the file LOGFILE.refused exists, each new connection takes REFUSED from it instead, so that
one server serves many tests, each with the misbehaviour it asks for.
"""
import itertools
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write("usage: ftpserver.py ROOT LOGFILE [REFUSED]\n")
        return 2
    root, log_path = sys.argv[1], sys.argv[2]
    # The misbehaviour in force: commands refused, commands answered otherwise, a STOR cut after
    # so many bytes (bytes, code).
    rules = {"refused": {}, "answered_after": {}, "cut_after": None}

    def load(text):
        rules["refused"], rules["answered_after"], rules["cut_after"] = {}, {}, None
        for item in filter(None, (part.strip() for part in text.split(","))):
            cmd, code = item.split("=")
            cmd, code = cmd.strip().upper(), int(code)
            if cmd.endswith("+"):
                rules["answered_after"][cmd[:-1]] = code
            elif cmd.startswith("STOR@"):
                rules["cut_after"] = (int(cmd[5:]), code)
            else:
                rules["refused"][cmd] = code

    def reload():
        try:
            with open(log_path + ".refused", encoding="utf-8") as f:
                load(f.read())
        except FileNotFoundError:
            pass

    load(sys.argv[3] if len(sys.argv) == 4 else "")
    log = open(log_path, "a", encoding="utf-8", buffering=1)
    numbers = itertools.count(1)

    def answer_text(code):
        if code == 421:
            return "421 Service not available, closing control connection."
        return "%d Requested action not taken." % code

    class CuttingDTPHandler(DTPHandler):
        def handle_read(self):
            super().handle_read()
            cut_after = rules["cut_after"]
            if cut_after and self.receive and not self._closed and self.tot_bytes_received >= cut_after[0]:
                self._resp = (answer_text(cut_after[1]), logging.info)
                self.close()
                if cut_after[1] == 421:
                    self.cmd_channel.close_when_done()

        handle_read_event = handle_read

    class LoggingHandler(FTPHandler):
        auth_failed_timeout = 0  # refuse a bad log-in at once
        dtp_handler = CuttingDTPHandler

        def on_connect(self):
            reload()
            self.number = next(numbers)
            self.answer_instead = None

        def respond(self, resp, logfun=logging.debug):
            if self.answer_instead is not None:
                code, self.answer_instead = self.answer_instead, None
                super().respond(answer_text(code), logfun)
                if code == 421:
                    self.close_when_done()
                return
            super().respond(resp, logfun)

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ******" if cmd == "PASS" else line
            log.write("%d %s\n" % (self.number, shown))
            if cmd in rules["refused"]:
                code = rules["refused"][cmd]
                if code == 421:
                    self.respond("421 Service not available, closing control connection.")
                    self.close_when_done()
                else:
                    self.respond("%d Command \"%s\" not understood." % (code, cmd))
                return
            self.answer_instead = rules["answered_after"].get(cmd)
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
