#!/usr/bin/env python3
"""The page's licence notices, in the folder that make web builds: every notice in licenses/ is
linked from the About page and none is empty, every notice the About links is there, and every
sprite the page ships that names its own licence in its header is listed under that licence by the
About page and by THIRD-PARTY.md.
    notices_test.py SITE"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import notices  # noqa: E402
from page_site import ROOT, missing_status  # noqa: E402


def main():
    site = sys.argv[1]
    about_path = os.path.join(site, "about.html")
    status = missing_status("the page's notices test", [about_path])
    if status:
        return status
    with open(about_path) as f:
        about = f.read()
    with open(os.path.join(ROOT, "THIRD-PARTY.md")) as f:
        third_party = f.read()
    faults = []
    linked = set(re.findall(r'href="(licenses/[^"]+)"', about))
    shipped = {os.path.relpath(p, site) for p in glob.glob(os.path.join(site, "licenses", "*"))}
    faults += [f"the About page does not link {name}" for name in sorted(shipped - linked)]
    faults += [f"the About page links {name}, which the page does not ship" for name in sorted(linked - shipped)]
    for name in sorted(shipped & linked):
        with open(os.path.join(site, name), errors="replace") as f:
            if len(f.read().split()) < notices.MIN_WORDS:
                faults.append(f"{name} has no licence text")
    sprites = {}
    for path in glob.glob(os.path.join(site, "assets", "**", "*.svg"), recursive=True):
        with open(path) as f:
            sprites[os.path.relpath(path, site)] = f.read()
    assert sprites, f"the page ships no sprites in {site}/assets"
    faults += notices.check_assets({"the About page": about, "THIRD-PARTY.md": third_party}, sprites)
    for path, text in sorted(sprites.items()):
        print(f"{path}: {notices.licence_line(text) or 'no licence of its own (its package licence)'}")
    print("\n".join(faults) or "ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
