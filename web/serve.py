#!/usr/bin/env python3
"""Serves the page's folder on this machine and prints its address. The page is sent with the
cross-origin isolation headers, under which the engine hears "stop" during a search; --plain leaves
them out, as a plain static host would."""
import argparse
import functools
import http.server
import sys

ISOLATION = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".svg": "image/svg+xml"}
    isolate = True

    def end_headers(self):
        if self.isolate:
            for name, value in ISOLATION.items():
                self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the address is all a user needs
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the page's folder (make web builds build-web/site)")
    parser.add_argument("--port", type=int, default=8014, help="0 picks a free port")
    parser.add_argument("--plain", action="store_true", help="no cross-origin isolation headers")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    Handler.isolate = not args.plain
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        print(f"cannot listen on port {args.port}: {error.strerror}; choose another with --port", file=sys.stderr)
        return 1
    print(f"oxel is served at http://localhost:{server.server_address[1]}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
