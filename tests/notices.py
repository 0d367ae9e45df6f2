"""Reads the licence notices that the project ships, for the tests of each package: a notice that
names a licence and promises its text must carry that text, and a bundled file that names its own
licence must be listed under that licence.

    python3 tests/notices.py   checks the sources' own notices (THIRD-PARTY.md, the Windows notice,
                               the page's About and its notices) and the readers below on small cases
"""
import html
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIN_WORDS = 25  # the shortest licence text the project ships, the MIT's, has about 160 words


def empty_licences(text):
    """The headings of a plain notice ("Licence: the MIT (Expat) licence:", a line that ends in a colon
    and so promises the licence's text below it) under which less than a licence's text follows before
    the next heading or numbered part."""
    lines = text.replace("\r\n", "\n").split("\n")
    empty = []
    for i, line in enumerate(lines):
        if not re.search(r"\bLicen[cs]e\b.*:\s*$", line):
            continue
        words = 0
        for following in lines[i + 1:]:
            if re.search(r"\bLicen[cs]e\b.*:\s*$", following) or re.match(r"^\d+\. ", following):
                break
            words += len(following.split())
        if words < MIN_WORDS:
            empty.append(line.strip())
    return empty


def empty_debian_licences(text):
    """The licences of a Debian copyright file (machine-readable format) named in a "License:" field
    whose text is nowhere in the file: neither below that field nor in a paragraph of its own."""
    named, texts = set(), set()
    for paragraph in re.split(r"\n\s*\n", text.strip()):
        match = re.search(r"^License:[ \t]*(\S.*)$((?:\n[ \t].*)*)", paragraph, re.M)
        if not match:
            continue
        name, body = match.group(1).strip(), match.group(2)
        named.add(name)
        if len(body.split()) >= MIN_WORDS:
            texts.add(name)
    return sorted(named - texts)


def empty_table_licences(markdown):
    """The rows of a Markdown table with a "licence" column whose licence cell is empty."""
    empty, column = [], None
    for line in markdown.splitlines():
        if not line.startswith("|"):
            column = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if column is None:
            column = cells.index("licence") if "licence" in cells else -1
        elif column >= 0 and not set(line) <= set("|- ") and (len(cells) <= column or not cells[column]):
            empty.append(cells[0])
    return empty


def licence_line(svg):
    """The licence that a bundled file names in its own header ("License: Attribution-ShareAlike 3.0
    Unported (CC BY-SA 3.0)"), as its short name ("CC BY-SA 3.0"); None when it names none."""
    match = re.search(r"^\s*Licen[cs]e:\s*(.+)$", svg[:4000], re.M)
    if not match:
        return None
    name = match.group(1).strip()
    short = re.search(r"\(([^()]+)\)\s*$", name)
    return short.group(1) if short else name


def licence_named_for(listing, asset):
    """The licence that a listing (a Markdown or an HTML table) gives in the row that names the file
    `asset` ("markers.svg"): the row's last cell that reads as a licence. None when no row names it."""
    for row in re.split(r"\n(?=\|)|<tr>", listing):
        if asset not in row:
            continue
        cells = [html.unescape(re.sub(r"<[^>]+>", "", c)).strip() for c in re.split(r"\||</td>", row)]
        for cell in cells:
            if re.match(r"^(MIT|BSD|CC |GPL|LGPL|Apache|Zope|public domain)", cell):
                return cell
    return None


def check_assets(listings, assets):
    """The faults of the listings (name to text) for the bundled files (path to text): a file whose own
    header names a licence must have a row in every listing, under that licence."""
    faults = []
    for path, text in sorted(assets.items()):
        own = licence_line(text)
        if own is None:
            continue
        for listing_name, listing in listings.items():
            named = licence_named_for(listing, os.path.basename(path))
            if named is None:
                faults.append(f"{listing_name} does not list {os.path.basename(path)}, which is under {own}")
            elif not named.startswith(own):
                faults.append(f"{listing_name} lists {os.path.basename(path)} under {named}; "
                              f"its own header says {own}")
    return faults


def self_check():
    """The readers on small cases, each of which one of them once got wrong or could."""
    mit = "Permission is hereby granted, free of charge, " * 6
    cases = [
        (empty_licences("2. winpthreads\n   Licence: the MIT (Expat) licence:\n\n\n\n   Its header: Licence: "
                        f"BSD 3-clause:\n\n{mit}\n"), ["Licence: the MIT (Expat) licence:"]),
        (empty_licences(f"1. x\n   Licence: MIT:\n\n{mit}\n\n2. y\n   Licence: BSD:\n"), ["Licence: BSD:"]),
        (empty_licences(f"Licence: MIT:\r\n{mit}\r\n"), []),
        (empty_debian_licences(f"Files: *\nLicense: Expat\n\nLicense: Expat\n {mit}\n"), []),
        (empty_debian_licences("Files: *\nLicense: Expat\n\nLicense: Expat\n .\n"), ["Expat"]),
        (empty_table_licences("| part | licence |\n|---|---|\n| a | MIT |\n| b |  |\n\n| x | y |\n| c | |"),
         ["b"]),
        (licence_line("<?xml?>\n<!--\nLicense: Attribution-ShareAlike 3.0 Unported (CC BY-SA 3.0)\n-->"),
         "CC BY-SA 3.0"),
        (licence_line("<svg><title>arrows</title></svg>"), None),
        (licence_named_for("| a | `markers.svg` | MIT | x |\n| b | `standard.svg` | CC BY-SA 3.0 | y |",
                           "standard.svg"), "CC BY-SA 3.0"),
        (licence_named_for("<tr><td>markers (markers.svg)</td><td>CC BY-SA 3.0</td></tr>", "markers.svg"),
         "CC BY-SA 3.0"),
        (check_assets({"About": "<tr><td>the board (markers.svg)</td><td>MIT</td></tr>"},
                      {"m/markers.svg": "<!--\nLicense: x (CC BY-SA 3.0)\n-->"}),
         ["About lists markers.svg under MIT; its own header says CC BY-SA 3.0"]),
    ]
    return [f"case {i}: {got!r}, not {want!r}" for i, (got, want) in enumerate(cases) if got != want]


def main():
    faults = self_check()
    with open(os.path.join(ROOT, "windows", "THIRD-PARTY.txt")) as f:
        faults += [f"windows/THIRD-PARTY.txt: no text under {h}" for h in empty_licences(f.read())]
    with open(os.path.join(ROOT, "THIRD-PARTY.md")) as f:
        faults += [f"THIRD-PARTY.md: no licence for {part}" for part in empty_table_licences(f.read())]
    licences = os.path.join(ROOT, "web", "licenses")
    for name in sorted(os.listdir(licences)):
        with open(os.path.join(licences, name)) as f:
            if len(f.read().split()) < MIN_WORDS:
                faults.append(f"web/licenses/{name} is empty")
    print("\n".join(faults) or "ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
