#!/usr/bin/env python3
"""Draws the kit's house banner (base name "frostella_more_games") as SVG in both
orientations and renders each at 1x and as the "-hd" file at 2x into
../content/cooking_games/banners/. Run it again after changing the drawing."""
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent / "content" / "cooking_games" / "banners"
NAME = "frostella_more_games"
INK = "#5B3A55"
SCOOPS = ["#FF8FB1", "#8FE3C8", "#FFE066", "#B79CFF", "#9ED8FF"]


def popsicle(x, y, colour, scale):
    return f'''  <g transform="translate({x:.1f} {y:.1f}) scale({scale})" stroke="{INK}" stroke-width="2" stroke-linejoin="round">
    <rect x="-2.5" y="6" width="5" height="12" rx="2.5" fill="#E8B56A"/>
    <path d="M-8 8 V-8 Q-8 -16 0 -16 Q8 -16 8 -8 V8 Z" fill="{colour}"/>
    <path d="M-4 -11 V3" stroke="#FFFFFF" stroke-width="2.4" stroke-linecap="round" opacity="0.6"/>
  </g>
'''


def banner(width, height, text_size, per_side):
    mid = height / 2
    parts = [f'''<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">
  <!-- The kit's house banner: a strawberry band with popsicles on both sides. -->
  <defs>
    <linearGradient id="band" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#FFE3EE"/>
      <stop offset="1" stop-color="#F27AA0"/>
    </linearGradient>
  </defs>
  <rect x="1.5" y="1.5" width="{width - 3}" height="{height - 3}" rx="10" fill="url(#band)" stroke="{INK}" stroke-width="3"/>
  <rect x="12" y="5" width="{width * 0.45:.0f}" height="4" rx="2" fill="#FFFFFF" opacity="0.45"/>
''']
    scale = 0.85 * height / 50
    step = 30 * height / 50
    for i, colour in enumerate(SCOOPS[:per_side]):
        parts.append(popsicle(24 + i * step, mid, colour, scale))
        parts.append(popsicle(width - 24 - i * step, mid, SCOOPS[-1 - i], scale))
    parts.append(f'''  <text x="{width / 2:.1f}" y="{mid + text_size * 0.36:.1f}" text-anchor="middle" font-family="Comfortaa" font-weight="bold" font-size="{text_size}" fill="#FFFFFF" stroke="{INK}" stroke-width="3" stroke-linejoin="round" paint-order="stroke">Sweet new games!</text>
</svg>
''')
    return "".join(parts)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for orientation, (w, h, size, per_side) in {"portrait": (360, 50, 18, 2), "landscape": (570, 42, 17, 3)}.items():
        svg = HERE / f"{NAME}_{orientation}.svg"
        svg.write_text(banner(w, h, size, per_side))
        for suffix, zoom in (("", 1), ("-hd", 2)):
            png = OUT / f"{NAME}_{orientation}{suffix}.png"
            subprocess.run(["rsvg-convert", "-z", str(zoom), "-o", str(png), str(svg)], check=True)


if __name__ == "__main__":
    main()
