#!/usr/bin/env python3
"""Serves the browser build's page and prints its address.

usage: serve-web.py PAGE_DIR [--host 127.0.0.1] [--port 8080]
Port 0 picks a free one. HOST=0.0.0.0 in the environment (or
--host 0.0.0.0) lets a phone on the same network in; the address printed then is
this machine's on that network. Text files and the game's code and data go out
gzip-compressed when the browser accepts it (compressed once, kept in memory).
"""
import argparse
import functools
import gzip
import http.server
import os
import socket
import sys

COMPRESS = {".html", ".js", ".css", ".wasm", ".data", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}
    cache = {}

    def log_message(self, fmt, *args):
        if os.environ.get("QUIVER_SERVE_LOG"):
            super().log_message(fmt, *args)

    def end_headers(self):
        # A new build must reach the phone at once; nothing is kept between visits.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESS or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        stamp = os.stat(path).st_mtime_ns
        entry = self.cache.get(path)
        if not entry or entry[0] != stamp:
            with open(path, "rb") as f:
                entry = (stamp, gzip.compress(f.read(), 6))
            self.cache[path] = entry
        body = entry[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def lan_address() -> str:
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
        except OSError:
            return "127.0.0.1"


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("page")
    ap.add_argument("--host", default=os.environ.get("HOST", "127.0.0.1"))
    ap.add_argument("--port", type=int, default=int(os.environ.get("PORT", "8080")))
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.page, "index.html")):
        print(f"serve-web: {a.page}/index.html is missing (run make web)", file=sys.stderr)
        return 1
    handler = functools.partial(Handler, directory=a.page)
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        print(f"serve-web: cannot listen on {a.host}:{a.port} ({e.strerror}); choose another with PORT=...",
              file=sys.stderr)
        return 1
    port = server.server_address[1]
    shown = lan_address() if a.host == "0.0.0.0" else a.host
    print(f"Quiver: http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
