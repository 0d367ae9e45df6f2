#!/usr/bin/env python3
"""Every relative link of the project's pages (README.md, CONTRIBUTING.md, CHANGELOG.md, docs/*.md and
match/README.md) points at a file or folder that exists in the tree, and a link to a heading
(page.md#heading) names a heading that page has, as the forge renders it: lower case, punctuation
dropped, blanks turned into hyphens. Links to the web (http, https, mailto) are not followed; links
inside code are not links. And the README's first code block opens with the two commands that
set everything up, ./play.sh and ./check.sh, as the bare-machine run (tests/fresh) runs them.

usage: docs_links_test.py SOURCE_DIR"""
import glob
import os
import re
import sys

PAGES = ["README.md", "CONTRIBUTING.md", "CHANGELOG.md", "docs/*.md", "match/README.md"]
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^(```|~~~).*?^\1[^\n]*$", re.M | re.S)
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1", re.S)


def without_code(text):
    return INLINE_CODE.sub("", FENCE.sub("", text))


def anchors(path):
    """The anchors of a page's headings, numbered as the forge numbers repeated ones."""
    with open(path, encoding="utf-8") as f:
        text = FENCE.sub("", f.read())
    seen, result = {}, set()
    for heading in re.findall(r"^#{1,6}\s+(.*?)\s*#*\s*$", text, re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.replace("`", "").strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def broken_links(root, page):
    with open(page, encoding="utf-8") as f:
        text = without_code(f.read())
    broken = []
    for target in LINK.findall(text):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
            continue
        path, _, fragment = target.partition("#")
        linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(linked):
            broken.append(f"{target}: no file {os.path.relpath(linked, root)}")
        elif not os.path.realpath(linked).startswith(os.path.realpath(root) + os.sep):
            broken.append(f"{target}: outside the source tree")
        elif fragment and linked.endswith(".md") and fragment not in anchors(linked):
            broken.append(f"{target}: {os.path.relpath(linked, root)} has no heading #{fragment}")
    return broken


def main():
    root = os.path.abspath(sys.argv[1])
    pages = sorted({p for pattern in PAGES for p in glob.glob(os.path.join(root, pattern))})
    if not any(p.endswith(os.sep + "README.md") and os.path.dirname(p) == root for p in pages):
        print(f"no README.md in {root}")
        return 1
    failures = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        block = re.search(r"^```[^\n]*\n(.*?)^```", f.read(), re.M | re.S)
    first = [line.split("#")[0].strip() for line in block.group(1).splitlines()[:2]] if block else []
    if first != ["./play.sh", "./check.sh"]:
        failures.append(f"README.md: its first code block does not open with ./play.sh and ./check.sh: {first}")
    for page in pages:
        failures += [f"{os.path.relpath(page, root)}: {b}" for b in broken_links(root, page)]
    for failure in failures:
        print(failure)
    print(f"{len(pages)} pages, {len(failures)} broken links")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
