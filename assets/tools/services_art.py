#!/usr/bin/env python3
"""Writes the SVG sources of the picture families around the game.

Families: the seven balloons and two pop bursts, the rating star sheet of the
house ads, the puzzle's level buttons, the buttons of the in-canvas alert
panel, and the banners (house banner in both orientations, ad placeholder). Run it from anywhere; it rewrites the SVGs under assets/ and nothing
else. tools/render-assets.sh then turns them into the PNGs the game loads.
"""
import math
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
PLUM = "#5B3A55"

# (light, base, dark) shades of each palette colour; the gradient runs light -> dark.
SHADES = {
    "strawberry": ("#FFC0D2", "#FF8FB1", "#E0648A"),
    "mint": ("#C2F3E2", "#8FE3C8", "#4FBF9C"),
    "sky": ("#D2EDFF", "#9ED8FF", "#5AAEE8"),
    "lemon": ("#FFF3A8", "#FFE066", "#F2B705"),
    "grape": ("#DCD0FF", "#B79CFF", "#8C6CE8"),
    "berry": ("#FF9A9E", "#F2545B", "#C93A42"),
    "waffle": ("#FFE0A8", "#E8B56A", "#C98C3A"),
}


def darker(hex_colour, factor=0.82):
    """The colour with every component scaled down, for pressed states."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(round(c * factor) for c in (r, g, b))


def write(rel_path, width, height, comment, body):
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n'
        f"  <!-- {comment} -->\n{body}</svg>\n"
    )
    with open(path, "w") as f:
        f.write(svg)


def radial(gid, light, dark, cx=0.38, cy=0.3, r=0.8):
    return (
        f'    <radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">\n'
        f'      <stop offset="0" stop-color="{light}"/>\n'
        f'      <stop offset="1" stop-color="{dark}"/>\n'
        f"    </radialGradient>\n"
    )


def vertical(gid, top, bottom):
    return (
        f'    <linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">\n'
        f'      <stop offset="0" stop-color="{top}"/>\n'
        f'      <stop offset="1" stop-color="{bottom}"/>\n'
        f"    </linearGradient>\n"
    )


def star_path(cx, cy, outer, inner, points=5, turn=-90.0):
    coords = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(turn + i * 180.0 / points)
        coords.append(f"{cx + radius * math.cos(angle):.2f} {cy + radius * math.sin(angle):.2f}")
    return "M" + " L".join(coords) + " Z"


# ---------------------------------------------------------------- balloons

BALLOON_COLOURS = ["strawberry", "mint", "sky", "lemon", "grape", "berry", "waffle"]


def balloons():
    body_path = "M35 3 C53 3 66 18 66 36 C66 55 50 69 35 72 C20 69 4 55 4 36 C4 18 17 3 35 3 Z"
    for number, name in enumerate(BALLOON_COLOURS, start=1):
        light, _, dark = SHADES[name]
        body = (
            "  <defs>\n" + radial("skin", light, dark, 0.36, 0.28, 0.85) + "  </defs>\n"
            f'  <path d="M35 78 q-4 4 0 7 q4 3 0 5" fill="none" stroke="{PLUM}" stroke-width="1.5" stroke-linecap="round"/>\n'
            f'  <g stroke="{PLUM}" stroke-width="2.5" stroke-linejoin="round">\n'
            f'    <path d="M35 71 L30 79 Q35 81 40 79 Z" fill="{dark}"/>\n'
            f'    <path d="{body_path}" fill="url(#skin)"/>\n'
            "  </g>\n"
            '  <ellipse cx="22" cy="22" rx="9" ry="13" transform="rotate(28 22 22)" fill="#FFFFFF" opacity="0.5"/>\n'
            '  <circle cx="19" cy="42" r="3" fill="#FFFFFF" opacity="0.4"/>\n'
        )
        write(f"balloon_{number}.svg", 70, 90, f"Balloon {number}: a {name} balloon on a short string.", body)


def pops():
    # Each burst: a rounded jagged star, a white core and a ring of flying bits.
    variants = [
        ("lemon", 12, 0.0, ["strawberry", "sky", "mint", "grape"]),
        ("strawberry", 10, 18.0, ["lemon", "mint", "sky", "grape"]),
    ]
    cx, cy = 62.5, 59.0
    for number, (colour, points, turn, bits) in enumerate(variants, start=1):
        light, _, dark = SHADES[colour]
        burst = star_path(cx, cy, 46, 30, points, turn - 90)
        core = star_path(cx, cy, 26, 17, points, turn - 90 + 180.0 / points)
        pieces = []
        for i in range(8):
            angle = math.radians(turn + 22.5 + i * 45)
            px, py = cx + 53 * math.cos(angle), cy + 52 * math.sin(angle)
            size = 5 if i % 2 else 4
            shade = SHADES[bits[i % len(bits)]][1]
            rot = math.degrees(angle)
            pieces.append(
                f'    <rect x="{px - size:.2f}" y="{py - size / 2:.2f}" width="{2 * size}" height="{size}" rx="{size / 2}" '
                f'transform="rotate({rot:.1f} {px:.2f} {py:.2f})" fill="{shade}"/>\n'
            )
        body = (
            "  <defs>\n" + radial("burst", light, dark, 0.5, 0.5, 0.6) + "  </defs>\n"
            f'  <g stroke="{PLUM}" stroke-width="3" stroke-linejoin="round">\n'
            f'    <path d="{burst}" fill="url(#burst)"/>\n'
            "  </g>\n"
            f'  <path d="{core}" fill="#FFFFFF" opacity="0.85"/>\n'
            f'  <g stroke="{PLUM}" stroke-width="1.5" stroke-linejoin="round">\n' + "".join(pieces) + "  </g>\n"
        )
        write(f"balloon-pop_{number}.svg", 125, 118, f"Pop burst {number}, shown for an instant where a balloon was.", body)


# ---------------------------------------------------------------- star sheet

def star_sheet():
    # A 22 x 262 sheet: 11 frames of 20 x 20 at x 2, y 2 + 24 (n - 1); frame n is filled (n - 1) tenths.
    light, _, dark = SHADES["lemon"]
    star = star_path(10, 10.6, 8.9, 4.1)
    # the fill runs across the visible inside of the star; a whole star is filled to its tips
    left, right = 3.2, 16.8
    defs = ["  <defs>\n", vertical("gold", light, dark)]
    frames = []
    for n in range(1, 12):
        y = 2 + 24 * (n - 1)
        filled = (n - 1) / 10
        defs.append(
            f'    <clipPath id="fill{n}"><rect x="0" y="0" width="{20 if filled == 1 else left + (right - left) * filled:.2f}" height="20"/></clipPath>\n'
        )
        parts = [f'  <g transform="translate(2 {y})">\n',
                 f'    <path d="{star}" fill="#EDE6F0"/>\n']
        if filled > 0:
            parts.append(f'    <path d="{star}" fill="url(#gold)" clip-path="url(#fill{n})"/>\n')
            parts.append(f'    <ellipse cx="7" cy="7.5" rx="2.2" ry="1.4" transform="rotate(-35 7 7.5)" fill="#FFFFFF" opacity="0.55" clip-path="url(#fill{n})"/>\n')
        parts.append(f'    <path d="{star}" fill="none" stroke="{PLUM}" stroke-width="1.5" stroke-linejoin="round"/>\n')
        parts.append("  </g>\n")
        frames.append("".join(parts))
    defs.append("  </defs>\n")
    write("lib_ads/lib_ads_zobrik/star_rate.svg", 22, 262,
          "Rating stars: 11 frames of 20 x 20 at x 2, y 2 + 24 (n - 1); frame n filled (n - 1) tenths.",
          "".join(defs) + "".join(frames))


# ---------------------------------------------------------------- puzzle level buttons

LEVELS = [(1, 2, 3, "mint"), (2, 3, 4, "sky"), (3, 4, 5, "grape")]


def grid_glyph(cx, cy, cols, rows):
    """A small white board of cols x rows cells with the bottom-right cell left empty."""
    height = 22.0
    cell = min(height / rows, 22.0 / cols)
    width, height = cell * cols, cell * rows
    x0, y0 = cx - width / 2, cy - height / 2
    gap = 1.2 if cols > 2 else 1.6
    out = [f'    <rect x="{x0 - 2:.2f}" y="{y0 - 2:.2f}" width="{width + 4:.2f}" height="{height + 4:.2f}" rx="3.5" '
           f'fill="{PLUM}" fill-opacity="0.35" stroke="{PLUM}" stroke-width="1.5"/>\n']
    for r in range(rows):
        for c in range(cols):
            if r == rows - 1 and c == cols - 1:
                continue
            out.append(
                f'    <rect x="{x0 + c * cell + gap / 2:.2f}" y="{y0 + r * cell + gap / 2:.2f}" '
                f'width="{cell - gap:.2f}" height="{cell - gap:.2f}" rx="1.2" fill="#FFFFFF"/>\n'
            )
    return "".join(out)


def level_button(level, cols, rows, colour, state):
    """state: 1 normal, 3 pressed, 4 selected."""
    light, base, dark = SHADES[colour]
    pressed = state == 3
    if pressed:
        light, dark = darker(base, 0.9), darker(dark, 0.85)
    dy = 2 if pressed else 0
    parts = ["  <defs>\n", vertical("pill", light, dark), "  </defs>\n"]
    if not pressed:
        parts.append(f'  <rect x="3" y="5" width="76" height="38" rx="19" fill="{PLUM}" opacity="0.25"/>\n')
    parts.append(f'  <g transform="translate(0 {dy})">\n')
    parts.append(f'    <rect x="3" y="2" width="76" height="38" rx="19" fill="url(#pill)" stroke="{PLUM}" stroke-width="2.5"/>\n')
    if state == 4:
        lemon = SHADES["lemon"][1]
        parts.append(f'    <rect x="6.5" y="5.5" width="69" height="31" rx="15.5" fill="none" stroke="{lemon}" stroke-width="3"/>\n')
    if not pressed:
        parts.append('    <rect x="14" y="6" width="34" height="6" rx="3" fill="#FFFFFF" opacity="0.45"/>\n')
    parts.append(grid_glyph(27, 21, cols, rows))
    # difficulty stars, one per level, to the right of the board
    star_fill = SHADES["lemon"][1] if state == 4 else "#FFFFFF"
    span = 9.5
    first = 58.5 - (level - 1) * span / 2
    parts.append(f'    <g fill="{star_fill}" stroke="{PLUM}" stroke-width="1.5" stroke-linejoin="round">\n')
    for i in range(level):
        parts.append(f'      <path d="{star_path(first + i * span, 21.5, 5.6, 2.6)}"/>\n')
    parts.append("    </g>\n  </g>\n")
    names = {1: "normal", 3: "pressed", 4: "selected"}
    write(f"minigame_button_{level}{state}.svg", 82, 46,
          f"Puzzle level {level} ({cols} x {rows}), {names[state]}.", "".join(parts))


def level_buttons():
    for level, cols, rows, colour in LEVELS:
        for state in (1, 3, 4):
            level_button(level, cols, rows, colour, state)


# ---------------------------------------------------------------- alert panel buttons

def alert_button(name, colour, pressed):
    light, base, dark = SHADES[colour]
    if pressed:
        light, dark = darker(base, 0.9), darker(dark, 0.85)
    dy = 2 if pressed else 0
    parts = ["  <defs>\n", vertical("pill", light, dark), "  </defs>\n"]
    if not pressed:
        parts.append(f'  <rect x="2" y="4" width="76" height="30" rx="15" fill="{PLUM}" opacity="0.25"/>\n')
    parts.append(f'  <rect x="2" y="{1.5 + dy}" width="76" height="30" rx="15" fill="url(#pill)" stroke="{PLUM}" stroke-width="2.5"/>\n')
    if not pressed:
        parts.append('  <rect x="14" y="5" width="52" height="5" rx="2.5" fill="#FFFFFF" opacity="0.45"/>\n')
    state = "pressed" if pressed else "normal"
    write(f"images/alert/{name}_{12 if pressed else 11}.svg", 80, 36,
          f"Alert panel button ({colour}), {state}; the caption is drawn over it.", "".join(parts))


def alert_buttons():
    for pressed in (False, True):
        alert_button("button", "mint", pressed)
        alert_button("button_cancel", "strawberry", pressed)


# ---------------------------------------------------------------- banners

def cone_icon(cx, cy, scale, scoop):
    """A small cone with one scoop, centred on (cx, cy), about 24 x 34 points at scale 1."""
    return (
        f'    <g transform="translate({cx} {cy}) scale({scale})" stroke="{PLUM}" stroke-width="2" stroke-linejoin="round">\n'
        f'      <path d="M-9 0 H9 L1.5 16 Q0 18 -1.5 16 Z" fill="{SHADES["waffle"][1]}"/>\n'
        f'      <circle cx="0" cy="-6" r="10" fill="{SHADES[scoop][1]}"/>\n'
        f'      <ellipse cx="-4" cy="-10" rx="3.5" ry="2.2" transform="rotate(-35 -4 -10)" fill="#FFFFFF" opacity="0.55" stroke="none"/>\n'
        "    </g>\n"
    )


def banner(rel_path, width, height, colour, words, comment):
    light, _, dark = SHADES[colour]
    mid = height / 2
    scale = height / 50
    parts = ["  <defs>\n", vertical("band", light, dark), "  </defs>\n",
             f'  <rect x="1.5" y="1.5" width="{width - 3}" height="{height - 3}" rx="{10 * scale:.1f}" '
             f'fill="url(#band)" stroke="{PLUM}" stroke-width="3"/>\n',
             f'  <rect x="12" y="{5 * scale:.1f}" width="{width * 0.45:.0f}" height="{4 * scale:.1f}" rx="{2 * scale:.1f}" fill="#FFFFFF" opacity="0.45"/>\n']
    # a parade of cones on both sides
    for i, scoop in enumerate(["strawberry", "mint", "lemon"]):
        parts.append(cone_icon(24 + i * 30 * scale, mid - 1 * scale, 0.9 * scale, scoop))
        parts.append(cone_icon(width - 24 - i * 30 * scale, mid - 1 * scale, 0.9 * scale, ["grape", "sky", "strawberry"][i]))
    if words:
        parts.append(
            f'  <text x="{width / 2}" y="{mid + 7 * scale:.1f}" text-anchor="middle" font-family="Comfortaa" font-weight="bold" '
            f'font-size="{20 * scale:.1f}" fill="#FFFFFF" stroke="{PLUM}" stroke-width="{3 * scale:.1f}" '
            f'stroke-linejoin="round" paint-order="stroke">{words}</text>\n')
    else:
        for i in range(3):
            x = width / 2 + (i - 1) * 26 * scale
            parts.append(f'  <path d="{star_path(x, mid, 10 * scale, 4.6 * scale)}" fill="{SHADES["lemon"][1]}" '
                         f'stroke="{PLUM}" stroke-width="2" stroke-linejoin="round"/>\n')
    write(rel_path, width, height, comment, "".join(parts))


def banners():
    banner("lib_ads/house_banner_portrait.svg", 360, 50, "sky", "More Games",
           "House banner, portrait: the maker's games, offered between cones.")
    banner("lib_ads/house_banner_landscape.svg", 570, 42, "sky", "More Games",
           "House banner, landscape: the maker's games, offered between cones.")
    banner("zobrik_banner-vertical.svg", 360, 50, "grape", None,
           "Placeholder banner for simulated ads: cones and stars, no message.")


if __name__ == "__main__":
    balloons()
    pops()
    star_sheet()
    level_buttons()
    alert_buttons()
    banners()
