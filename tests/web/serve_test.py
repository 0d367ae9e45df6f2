#!/usr/bin/env python3
"""web/serve.py, as make serve runs it: the page compressed (gzip; brotli only where Python's
brotli module is installed) with the cross-origin isolation headers (none with --plain); a busy
port answered with the way to choose another; --lan listening beyond this machine with a warning,
and make serve WEB_LAN=1 passing it on. It serves the folder that make web builds."""
import gzip
import os
import re
import socket
import subprocess
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import page_site  # noqa: E402

SERVE = os.path.join(ROOT, "web", "serve.py")


def start(site, *flags):
    server = subprocess.Popen([sys.executable, "-u", SERVE, site, "--port", "0", *flags],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    m = re.search(r"http://localhost:(\d+)/", line)
    if not m:
        server.kill()
        raise AssertionError(f"serve.py printed no address: {line!r} {server.stderr.read()}")
    return server, int(m.group(1))


def get(port, path, encoding=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}")
    if encoding:
        request.add_header("Accept-Encoding", encoding)
    with urllib.request.urlopen(request, timeout=10) as response:
        return response.status, dict(response.headers), response.read()


def main():
    site = sys.argv[1]
    status = page_site.missing_status("the test of web/serve.py", [os.path.join(site, "index.html")])
    if status:
        return status
    faults = []

    server, port = start(site)
    try:
        for path, name in [("/", "index.html"), ("/oxel_tt.wasm", "oxel_tt.wasm"), ("/page.js", "page.js")]:
            with open(os.path.join(site, name), "rb") as f:
                plain_bytes = f.read()
            _, headers, body = get(port, path, "gzip, deflate")
            if headers.get("Content-Encoding") != "gzip" or gzip.decompress(body) != plain_bytes:
                faults.append(f"{path} is not sent gzip-compressed as it is: {headers}")
            elif len(body) > 0.7 * len(plain_bytes):
                faults.append(f"{path}: {len(body)} bytes compressed of {len(plain_bytes)}")
            for header in ("Cross-Origin-Opener-Policy", "Cross-Origin-Embedder-Policy"):
                if header not in headers:
                    faults.append(f"{path} is sent without {header}")
            _, headers, body = get(port, path)
            if "Content-Encoding" in headers or body != plain_bytes:
                faults.append(f"{path} is compressed for a browser that did not ask for it")
        _, headers, _ = get(port, "/oxel.wasm", "gzip")
        if headers.get("Content-Type") != "application/wasm":
            faults.append(f"the engine is sent as {headers.get('Content-Type')}")
        print(f"index.html, page.js and the engine sent gzip-compressed (brotli: "
              f"{'available' if _has_brotli() else 'python3-brotli not installed'})")
    finally:
        server.kill()
        server.wait()

    server, port = start(site, "--plain")
    try:
        _, headers, _ = get(port, "/", "gzip")
        if "Cross-Origin-Opener-Policy" in headers:
            faults.append("--plain still sends the isolation headers")
    finally:
        server.kill()
        server.wait()

    # A busy port: the message says how to choose another.
    busy = socket.socket()
    busy.bind(("127.0.0.1", 0))
    busy.listen(1)
    taken = busy.getsockname()[1]
    run = subprocess.run([sys.executable, SERVE, site, "--port", str(taken)], capture_output=True, text=True, timeout=20)
    busy.close()
    expected = f"port {taken} is in use; choose another with make serve WEB_PORT=N"
    if run.returncode == 0 or expected not in run.stderr:
        faults.append(f"a busy port was answered with status {run.returncode} and: {run.stderr!r}")

    # --lan: every interface, a warning; the page still answers on this machine.
    server, port = start(site, "--lan")
    try:
        time.sleep(0.3)
        status_code, _, _ = get(port, "/", "gzip")
        server.kill()
        _, err = server.communicate(timeout=10)
        if status_code != 200 or "WARNING: listening on every network interface" not in err:
            faults.append(f"--lan gave status {status_code} and said: {err!r}")
    finally:
        server.kill()
    make = subprocess.run(["make", "-n", "-C", ROOT, "serve", "WEB_LAN=1", "WEB_PORT=9999"],
                          capture_output=True, text=True, timeout=60)
    if not re.search(r"web/serve\.py \S+ --port 9999 --lan", make.stdout):
        faults.append(f"make serve WEB_LAN=1 does not pass --lan:\n{make.stdout}")

    for fault in faults:
        print("FAIL:", fault)
    print(f"web/serve.py: {len(faults)} faults")
    return 1 if faults else 0


def _has_brotli():
    try:
        import brotli  # noqa: F401
        return True
    except ImportError:
        return False


if __name__ == "__main__":
    sys.exit(main())
