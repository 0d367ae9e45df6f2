#!/usr/bin/env python3
"""Runs the browser test (browser_test.mjs) once its tools are there: Node.js, Debian's Chromium,
Python for the servers, and the built page with its npm packages."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import needs  # noqa: E402
import page_site  # noqa: E402


def main():
    site, server, oxel, shots = sys.argv[1:5]
    test = f"the browser test ({server} server)"
    found, missing = needs.find("node", "chromium", "python3")
    if missing:
        return needs.missing_status(test, missing)
    status = page_site.missing_status(test, [os.path.join(site, "index.html"),
                                             os.path.join(ROOT, "web/node_modules/playwright-core")])
    if status:
        return status
    return subprocess.call([found["node"], os.path.join(HERE, "browser_test.mjs"), "--site", site, "--server",
                            server, "--oxel", oxel, "--shots", shots, "--chromium", found["chromium"]])


if __name__ == "__main__":
    sys.exit(main())
