#!/usr/bin/env python3
"""Serves the page's folder and prints its address. The page is sent with the cross-origin isolation
headers, under which the engine hears "stop" during a search (--plain leaves them out, as a plain
static host would), and compressed: brotli where Python's brotli module is installed (Debian's
python3-brotli) and the browser takes it, else gzip. It listens on this machine only, unless --lan
lets the devices of the local network (a phone) open it too."""
import argparse
import errno
import functools
import gzip
import http.server
import os
import socket
import sys
import threading

try:
    import brotli  # Debian's python3-brotli, where it is installed
except ImportError:
    brotli = None

ISOLATION = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}
COMPRESSIBLE = {".html", ".js", ".css", ".wasm", ".svg", ".txt", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".svg": "image/svg+xml",
                      ".txt": "text/plain; charset=utf-8"}
    isolate = True
    compressed = {}  # (path, encoding) -> (mtime, size, bytes): each file is compressed once
    lock = threading.Lock()

    def end_headers(self):
        if self.isolate:
            for name, value in ISOLATION.items():
                self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def encoding(self):
        """The best encoding the browser takes: "br", "gzip", or None."""
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        if brotli and "br" in accepted:
            return "br"
        return "gzip" if "gzip" in accepted else None

    def compressed_body(self, path, encoding):
        stat = os.stat(path)
        key = (path, encoding)
        with self.lock:
            entry = self.compressed.get(key)
            if entry and entry[0] == stat.st_mtime and entry[1] == stat.st_size:
                return entry[2]
        with open(path, "rb") as f:
            data = f.read()
        body = brotli.compress(data) if encoding == "br" else gzip.compress(data, compresslevel=9, mtime=0)
        with self.lock:
            self.compressed[key] = (stat.st_mtime, stat.st_size, body)
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if self.path.split("?")[0].endswith("/") and os.path.isfile(index):
                path = index
        encoding = self.encoding()
        if not encoding or not os.path.isfile(path) or os.path.splitext(path)[1] not in COMPRESSIBLE:
            return super().send_head()
        try:
            body = self.compressed_body(path, encoding)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)

    def log_message(self, format, *args):  # quiet: the address is all a user needs
        pass


class _Body:
    """A compressed body as send_head's callers read it: a file they copy and close."""

    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def lan_addresses():
    """This machine's addresses on its networks, as far as its name resolves (no traffic is sent)."""
    found = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the page's folder (make web builds build-web/site)")
    parser.add_argument("--port", type=int, default=8014, help="0 picks a free port")
    parser.add_argument("--plain", action="store_true", help="no cross-origin isolation headers")
    parser.add_argument("--lan", action="store_true",
                        help="listen on every network interface, so that a phone on the local network can open the page")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"no page in {args.folder}: make web builds it", file=sys.stderr)
        return 1
    handler = functools.partial(Handler, directory=args.folder)
    Handler.isolate = not args.plain
    host = "0.0.0.0" if args.lan else "127.0.0.1"
    try:
        server = http.server.ThreadingHTTPServer((host, args.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f"port {args.port} is in use; choose another with make serve WEB_PORT=N "
                  f"(or web/serve.py --port N)", file=sys.stderr)
        else:
            print(f"cannot listen on port {args.port}: {error.strerror}; choose another with make serve WEB_PORT=N",
                  file=sys.stderr)
        return 1
    port = server.server_address[1]
    print(f"oxel is served at http://localhost:{port}/ (Ctrl-C ends)", flush=True)
    if args.lan:
        print("WARNING: listening on every network interface: anyone who can reach this machine on its networks "
              "can open the page (only the page's folder is served, and nothing can be changed). "
              "Use it on a network you trust.", file=sys.stderr, flush=True)
        for address in lan_addresses():
            print(f"on the local network: http://{address}:{port}/", flush=True)
        print("From another device the page runs as on a plain static host (browsers give shared memory to "
              "localhost and https only): each search is a fresh run.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
