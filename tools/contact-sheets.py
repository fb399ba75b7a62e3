#!/usr/bin/env python3
"""Builds contact sheets of every high-density picture, one set of pages per resource folder.

    python3 tools/contact-sheets.py      # writes docs/contact-sheets/<folder>[-<page>].svg and .png

Each "-hd" picture of resources/ is shown at its own pixels (2 px per point) on a light
checkerboard the size that resources/manifest.json gives it (twice its points), so transparent
margins, clipped edges and a picture of the wrong size all show: a picture that does not fill
its checkerboard exactly, or spills past it, is mis-sized, and its label turns red. Under each
picture are the name the code loads it by and its size in points.

The sheets are SVG that refer to the pictures by relative path, so they open in a browser from
docs/contact-sheets/. rsvg-convert loads no file outside the SVG's own folder, so each sheet is
rendered to PNG from a copy that carries the pictures inline.
"""

import base64
import json
import re
import struct
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import escape

ROOT = Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "resources"
OUT = ROOT / "docs" / "contact-sheets"

SHEET_WIDTH = 1600
MAX_SHEET_HEIGHT = 2000
MARGIN = 24          # around the sheet
GAP = 28             # between cells
TITLE_HEIGHT = 56
FONT_SIZE = 13
CHAR_WIDTH = 0.61 * FONT_SIZE   # DejaVu Sans Mono's advance, a little generous
LABEL_HEIGHT = 2 * FONT_SIZE + 14
CHECKER = 10         # side of one checkerboard square, in pixels
PAGE_COLOUR = "#f6f3ee"
INK = "#3a3340"
WARNING_INK = "#d0103a"


@dataclass
class Picture:
    name: str            # as the code names it, e.g. "cup_1.png" in the folder "game"
    path: Path           # the -hd file
    pixels: tuple        # its real size in pixels
    expected: tuple      # twice its size in points by the manifest; None when unlisted
    points: tuple        # its size in points by the manifest; None when unlisted

    def label_lines(self):
        if self.points is None:
            return [self.name, "not in the manifest"]
        size = f"{self.points[0]} x {self.points[1]} pt"
        if self.pixels != self.expected:
            size += f", file {self.pixels[0]} x {self.pixels[1]} px"
        return [self.name, size]

    def is_faulty(self):
        return self.points is None or self.pixels != self.expected

    def box(self):
        """The cell's picture area: the checkerboard and the picture, whichever is larger."""
        expected = self.expected or self.pixels
        return max(expected[0], self.pixels[0]), max(expected[1], self.pixels[1])

    def cell_width(self):
        label = max(len(line) for line in self.label_lines()) * CHAR_WIDTH
        return int(max(self.box()[0], label) + 0.999)

    def cell_height(self):
        return self.box()[1] + LABEL_HEIGHT


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def natural_key(text):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", text)]


def manifest_sizes():
    path = RESOURCES / "manifest.json"
    if not path.exists():
        raise SystemExit(f"{path.relative_to(ROOT)} is missing; run python3 tools/make-manifest.py first")
    manifest = json.loads(path.read_text())
    sizes = {}
    for p in manifest["pictures"]:
        hd_file = p["file"] if p.get("hd_only") else p["file"][: -len(".png")] + "-hd.png"
        sizes[hd_file] = (p["file"], (p["width"], p["height"]))
    return sizes


def pictures_by_folder():
    sizes = manifest_sizes()
    folders = {}
    for path in sorted(RESOURCES.rglob("*-hd.png")):
        rel = path.relative_to(RESOURCES).as_posix()
        listed_name, points = sizes.get(rel, (rel, None))
        expected = None if points is None else (2 * points[0], 2 * points[1])
        folder = path.parent.relative_to(RESOURCES).as_posix()
        name = listed_name.rsplit("/", 1)[-1]
        folders.setdefault(folder, []).append(Picture(name, path, png_size(path), expected, points))
    for pictures in folders.values():
        pictures.sort(key=lambda p: natural_key(p.name))
    return folders


def rows_of(pictures):
    """Shelves of cells, filled left to right, in name order."""
    rows, row, width = [], [], MARGIN
    for p in pictures:
        if row and width + p.cell_width() > SHEET_WIDTH - MARGIN:
            rows.append(row)
            row, width = [], MARGIN
        row.append(p)
        width += p.cell_width() + GAP
    if row:
        rows.append(row)
    return rows


def pages_of(rows):
    """Rows gathered into pages no taller than MAX_SHEET_HEIGHT."""
    pages, page, height = [], [], TITLE_HEIGHT + MARGIN
    for row in rows:
        row_height = max(p.cell_height() for p in row) + GAP
        if page and height + row_height > MAX_SHEET_HEIGHT:
            pages.append(page)
            page, height = [], TITLE_HEIGHT + MARGIN
        page.append(row)
        height += row_height
    if page:
        pages.append(page)
    return pages


def cell_svg(p, x, y):
    ex_w, ex_h = p.expected or p.pixels
    href = Path("../..") / p.path.relative_to(ROOT)
    ink = WARNING_INK if p.is_faulty() else INK
    lines = p.label_lines()
    label_y = y + p.box()[1] + FONT_SIZE + 4
    parts = [
        f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{ex_w + 1}" height="{ex_h + 1}" fill="none" stroke="#b9b3ab"/>',
        f'<rect x="{x}" y="{y}" width="{ex_w}" height="{ex_h}" fill="url(#checker)"/>',
        f'<image x="{x}" y="{y}" width="{p.pixels[0]}" height="{p.pixels[1]}" href="{escape(href.as_posix())}"/>',
    ]
    for i, line in enumerate(lines):
        weight = ' font-weight="bold"' if i == 0 else ""
        parts.append(f'<text x="{x}" y="{label_y + i * (FONT_SIZE + 3)}" fill="{ink}"{weight}>{escape(line)}</text>')
    return "\n".join(parts)


def page_svg(title, page):
    cells, y = [], TITLE_HEIGHT + MARGIN
    for row in page:
        x = MARGIN
        for p in row:
            cells.append(cell_svg(p, x, y))
            x += p.cell_width() + GAP
        y += max(p.cell_height() for p in row) + GAP
    height = y - GAP + MARGIN
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SHEET_WIDTH}" height="{height}" viewBox="0 0 {SHEET_WIDTH} {height}">
<defs>
<pattern id="checker" width="{2 * CHECKER}" height="{2 * CHECKER}" patternUnits="userSpaceOnUse">
<rect width="{2 * CHECKER}" height="{2 * CHECKER}" fill="#eeeeee"/>
<rect width="{CHECKER}" height="{CHECKER}" fill="#cfcfcf"/>
<rect x="{CHECKER}" y="{CHECKER}" width="{CHECKER}" height="{CHECKER}" fill="#cfcfcf"/>
</pattern>
</defs>
<rect width="{SHEET_WIDTH}" height="{height}" fill="{PAGE_COLOUR}"/>
<g font-family="DejaVu Sans Mono, monospace" font-size="{FONT_SIZE}">
<text x="{MARGIN}" y="{MARGIN + 18}" font-size="22" font-weight="bold" fill="{INK}">{escape(title)}</text>
{chr(10).join(cells)}
</g>
</svg>
"""


def inline_pictures(svg_text):
    """The sheet with every relative picture path replaced by the picture's data."""
    def data(match):
        path = (OUT / match.group(1)).resolve()
        return 'href="data:image/png;base64,' + base64.b64encode(path.read_bytes()).decode() + '"'
    return re.sub(r'href="(\.\./\.\./[^"]+\.png)"', data, svg_text)


def render(svg_text, png):
    subprocess.run(["rsvg-convert", "-o", str(png)], input=inline_pictures(svg_text).encode(), check=True)


def sheet_stem(folder):
    return "top-level" if folder == "." else folder.replace("/", "-")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in list(OUT.glob("*.svg")) + list(OUT.glob("*.png")):
        old.unlink()
    written, faulty = [], []
    for folder, pictures in sorted(pictures_by_folder().items()):
        pages = pages_of(rows_of(pictures))
        shown = "resources/" if folder == "." else f"resources/{folder}/"
        for number, page in enumerate(pages, start=1):
            stem = sheet_stem(folder) + (f"-{number}" if len(pages) > 1 else "")
            title = f"{shown} -hd pictures (2 px per point)"
            if len(pages) > 1:
                title += f", page {number} of {len(pages)}"
            svg = page_svg(title, page)
            (OUT / f"{stem}.svg").write_text(svg)
            render(svg, OUT / f"{stem}.png")
            written.append(f"{stem}.png")
        faulty += [f"{shown}{p.name}" for p in pictures if p.is_faulty()]
    print(f"{len(written)} sheets in {OUT.relative_to(ROOT)}: " + ", ".join(written))
    for name in faulty:
        print(f"warning: {name} is mis-sized or not in the manifest", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
