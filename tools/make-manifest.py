#!/usr/bin/env python3
"""Writes the resource manifest: every picture and every sound the game ships.

    python3 tools/make-manifest.py           # writes assets/manifest.json and resources/manifest.json
    python3 tools/make-manifest.py --check   # exits 1 when either file is not what it would write

Pictures come from the SVG sources: assets/<path>.svg is rendered to resources/<path>.png and
resources/<path>-hd.png (see tools/render-assets.sh), so each becomes an entry
{"file": "<path>.png", "width": W, "height": H} with the size in points from the SVG's width
and height. A source whose name already ends in "-hd" is rendered only at twice its size, to
that name; its entry carries "hd_only": true.

Sounds are the base names of the recipes in assets/sounds/ (each made as <name>.ogg and
<name>.caf in the resource root).

The copy in resources/ travels with the game's resource folder; the test of the built resources
reads that one.
"""

import argparse
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
RESOURCES = ROOT / "resources"
SOUND_RECIPES = ASSETS / "sounds"
OUTPUTS = [ASSETS / "manifest.json", RESOURCES / "manifest.json"]

# A length the renderer takes as points: a whole number, optionally written with "px".
POINTS = re.compile(r"^\s*(\d+)(?:\.0*)?\s*(?:px)?\s*$")


def points(svg, attribute):
    value = ElementTree.parse(svg).getroot().get(attribute)
    match = POINTS.match(value or "")
    if not match:
        raise SystemExit(f"{svg.relative_to(ROOT)}: {attribute}={value!r} is not a whole number of points")
    return int(match.group(1))


def picture_sources():
    for svg in sorted(ASSETS.rglob("*.svg")):
        if SOUND_RECIPES not in svg.parents:
            yield svg


def picture_entry(svg):
    base = svg.relative_to(ASSETS).with_suffix("").as_posix()
    entry = {"file": base + ".png", "width": points(svg, "width"), "height": points(svg, "height")}
    if base.endswith("-hd"):
        entry["hd_only"] = True
    return entry


def sound_names():
    """The names the sound recipes make, read from the recipes themselves."""
    sys.dont_write_bytecode = True  # keep assets/sounds free of __pycache__
    sys.path.insert(0, str(SOUND_RECIPES))
    import render  # noqa: E402 (the recipes' own list of names)
    return sorted(render.NAMES)


def warn_about_unmade_sounds(names):
    made = {p.stem for p in RESOURCES.glob("*.ogg")}
    for name in sorted(set(names) - made):
        print(f"warning: sound {name!r} has a recipe but no resources/{name}.ogg", file=sys.stderr)
    for name in sorted(made - set(names)):
        print(f"warning: resources/{name}.ogg has no recipe in assets/sounds", file=sys.stderr)


def manifest_text(pictures, sounds):
    """JSON with one picture or sound a line, so that a change reads well in a diff."""
    lines = ["{", '  "pictures": [']
    lines += [f"    {json.dumps(p)}," for p in pictures]
    lines[-1] = lines[-1].rstrip(",")
    lines += ["  ],", '  "sounds": [']
    lines += [f"    {json.dumps(s)}," for s in sounds]
    lines[-1] = lines[-1].rstrip(",")
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only compare, write nothing")
    args = parser.parse_args()

    pictures = [picture_entry(svg) for svg in picture_sources()]
    sounds = sound_names()
    warn_about_unmade_sounds(sounds)
    text = manifest_text(pictures, sounds)

    stale = [out for out in OUTPUTS if not out.exists() or out.read_text() != text]
    if args.check:
        for out in stale:
            print(f"{out.relative_to(ROOT)} is out of date; run python3 tools/make-manifest.py", file=sys.stderr)
        return 1 if stale else 0
    for out in stale:
        out.write_text(text)
    print(f"manifest: {len(pictures)} pictures, {len(sounds)} sounds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
