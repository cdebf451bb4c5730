#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamping server for the signing test.

Answers each timestamp query POSTed to it with `openssl ts -reply`, signed by
the certificate and key it is given. It listens on 127.0.0.1 on a port the
system picks, writes that port to the port file once it listens, and ends
when the process that started it has gone or after the longest time given.

  tsa_server.py <port file> <openssl ts config> <signer certificate> <key> <chain> [seconds]
"""
import http.server
import os
import subprocess
import sys
import tempfile
import time

port_file, config, signer, key, chain = sys.argv[1:6]
lifetime = float(sys.argv[6]) if len(sys.argv) > 6 else 300
# A query is a few hundred bytes.
LARGEST_QUERY = 64 * 1024


class Handler(http.server.BaseHTTPRequestHandler):
    # A client that connects and sends nothing must not hold the server
    # past its parent or its lifetime.
    timeout = 5

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Content-Type") != "application/timestamp-query" or not 0 < length <= LARGEST_QUERY:
            self.send_error(400, "not a timestamp query")
            return
        query = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as folder:
            query_file = os.path.join(folder, "query.tsq")
            reply_file = os.path.join(folder, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            result = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                 "-signer", signer, "-inkey", key, "-chain", chain, "-out", reply_file],
                stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            if result.returncode != 0:
                sys.stderr.write(result.stderr.decode(errors="replace"))
                self.send_error(500, "openssl ts -reply failed")
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
server.timeout = 1
with open(port_file + ".new", "w") as f:
    f.write("%d\n" % server.server_address[1])
os.replace(port_file + ".new", port_file)
parent = os.getppid()
deadline = time.monotonic() + lifetime
while time.monotonic() < deadline and os.getppid() == parent:
    server.handle_request()
server.server_close()
