#!/usr/bin/env python3
"""Writes the SVG sources of the maker's other games, as the menu's cross-promotion shows them.

The games are made up for this app: each has a motif, a palette and a name. Two pictures per
game:
  assets/cross_v2/v2_banner_<slug>.svg   255 x 57, the banner of the rotating strip
  assets/cross/icon_<slug>.svg           117 x 162, the icon of the sliding carousel
It also writes the default catalogues the app ships, resources/cross_v2/crosspromo_<store>.json
and resources/cross/crossPromo_<store>.data. Run it from anywhere; tools/render-assets.sh then
renders the pictures into resources/; run it once more afterwards and it also writes the local
maker server's catalogues, their broken variants and copies of the "-hd" pictures under
tools/maker-server/content/. The last game of GAMES is listed only by the maker server, so
that a run against it downloads a picture.
"""
import os

from services_art import PLUM, SHADES, radial, vertical, write

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))

# slug, name on two lines, palette, motif
GAMES = [
    ("pancake", ("Pancake", "Parade"), "waffle", "pancakes"),
    ("cupcake", ("Cupcake", "Castle"), "strawberry", "cupcake"),
    ("pizza", ("Pizza", "Picnic"), "lemon", "pizza"),
    ("lolly", ("Lolly", "Lagoon"), "sky", "lolly"),
    ("cookie", ("Cookie", "Comet"), "grape", "cookie"),
]


def pancakes(cx, cy, s):
    parts = [f'  <ellipse cx="{cx}" cy="{cy + 15 * s}" rx="{22 * s}" ry="{5 * s}" fill="#FFFFFF" stroke="{PLUM}" stroke-width="{1.5 * s}"/>\n']
    for i in range(3):
        y = cy + (9 - 7 * i) * s
        parts.append(f'  <ellipse cx="{cx}" cy="{y}" rx="{17 * s}" ry="{5.5 * s}" fill="#E8B56A" stroke="{PLUM}" stroke-width="{1.5 * s}"/>\n')
    parts.append(f'  <path d="M{cx - 14 * s} {cy - 6 * s} Q{cx} {cy - 12 * s} {cx + 14 * s} {cy - 6 * s} L{cx + 10 * s} {cy + 2 * s} '
                 f'Q{cx + 8 * s} {cy + 6 * s} {cx + 6 * s} {cy} Q{cx} {cy - 3 * s} {cx - 8 * s} {cy + 1 * s} Z" '
                 f'fill="#A0522D" opacity="0.9"/>\n')
    parts.append(f'  <rect x="{cx - 4 * s}" y="{cy - 14 * s}" width="{8 * s}" height="{5 * s}" rx="{1.5 * s}" fill="#FFF3A8" stroke="{PLUM}" stroke-width="{1.2 * s}"/>\n')
    return "".join(parts)


def cupcake(cx, cy, s):
    return (
        f'  <path d="M{cx - 13 * s} {cy + 2 * s} L{cx - 9 * s} {cy + 17 * s} H{cx + 9 * s} L{cx + 13 * s} {cy + 2 * s} Z" '
        f'fill="#9ED8FF" stroke="{PLUM}" stroke-width="{1.5 * s}" stroke-linejoin="round"/>\n'
        f'  <path d="M{cx - 15 * s} {cy + 3 * s} Q{cx - 17 * s} {cy - 8 * s} {cx - 6 * s} {cy - 9 * s} Q{cx} {cy - 19 * s} {cx + 6 * s} {cy - 9 * s} '
        f'Q{cx + 17 * s} {cy - 8 * s} {cx + 15 * s} {cy + 3 * s} Z" fill="#FF8FB1" stroke="{PLUM}" stroke-width="{1.5 * s}" stroke-linejoin="round"/>\n'
        f'  <path d="M{cx} {cy - 15 * s} V{cy - 25 * s} L{cx + 8 * s} {cy - 22 * s} L{cx} {cy - 19 * s}" fill="#FFE066" stroke="{PLUM}" stroke-width="{1.2 * s}" stroke-linejoin="round"/>\n'
        f'  <circle cx="{cx - 6 * s}" cy="{cy - 3 * s}" r="{1.5 * s}" fill="#FFFFFF"/>\n'
        f'  <circle cx="{cx + 5 * s}" cy="{cy - 5 * s}" r="{1.5 * s}" fill="#FFE066"/>\n'
    )


def pizza(cx, cy, s):
    return (
        f'  <path d="M{cx - 16 * s} {cy - 12 * s} Q{cx} {cy - 20 * s} {cx + 16 * s} {cy - 12 * s} L{cx} {cy + 18 * s} Z" '
        f'fill="#FFE066" stroke="{PLUM}" stroke-width="{1.5 * s}" stroke-linejoin="round"/>\n'
        f'  <path d="M{cx - 16 * s} {cy - 12 * s} Q{cx} {cy - 20 * s} {cx + 16 * s} {cy - 12 * s} L{cx + 14 * s} {cy - 8 * s} Q{cx} {cy - 15 * s} {cx - 14 * s} {cy - 8 * s} Z" '
        f'fill="#E8B56A" stroke="{PLUM}" stroke-width="{1.5 * s}" stroke-linejoin="round"/>\n'
        f'  <circle cx="{cx - 5 * s}" cy="{cy - 6 * s}" r="{3 * s}" fill="#F2545B" stroke="{PLUM}" stroke-width="{1 * s}"/>\n'
        f'  <circle cx="{cx + 5 * s}" cy="{cy - 3 * s}" r="{2.6 * s}" fill="#F2545B" stroke="{PLUM}" stroke-width="{1 * s}"/>\n'
        f'  <circle cx="{cx}" cy="{cy + 6 * s}" r="{2.2 * s}" fill="#F2545B" stroke="{PLUM}" stroke-width="{1 * s}"/>\n'
        f'  <path d="M{cx - 20 * s} {cy + 16 * s} h{6 * s} M{cx + 14 * s} {cy + 16 * s} h{6 * s}" stroke="#F2545B" stroke-width="{2 * s}" stroke-linecap="round"/>\n'
    )


def lolly(cx, cy, s):
    return (
        f'  <rect x="{cx - 1.8 * s}" y="{cy}" width="{3.6 * s}" height="{20 * s}" rx="{1.8 * s}" fill="#FFFDF6" stroke="{PLUM}" stroke-width="{1.2 * s}"/>\n'
        f'  <circle cx="{cx}" cy="{cy - 6 * s}" r="{14 * s}" fill="#FF8FB1" stroke="{PLUM}" stroke-width="{1.5 * s}"/>\n'
        f'  <circle cx="{cx}" cy="{cy - 6 * s}" r="{9 * s}" fill="none" stroke="#FFFFFF" stroke-width="{2.6 * s}" stroke-dasharray="{14 * s} {4 * s}"/>\n'
        f'  <circle cx="{cx}" cy="{cy - 6 * s}" r="{4 * s}" fill="#FFFFFF"/>\n'
        f'  <path d="M{cx - 20 * s} {cy + 16 * s} q{5 * s} {-4 * s} {10 * s} 0 t{10 * s} 0 t{10 * s} 0 t{10 * s} 0" fill="none" stroke="#FFFFFF" stroke-width="{2 * s}" stroke-linecap="round"/>\n'
    )


def cookie(cx, cy, s):
    return (
        f'  <path d="M{cx - 22 * s} {cy + 10 * s} Q{cx - 12 * s} {cy + 2 * s} {cx - 6 * s} {cy + 4 * s}" fill="none" stroke="#FFE066" stroke-width="{4 * s}" stroke-linecap="round"/>\n'
        f'  <path d="M{cx - 20 * s} {cy + 16 * s} Q{cx - 10 * s} {cy + 9 * s} {cx - 3 * s} {cy + 10 * s}" fill="none" stroke="#FFFFFF" stroke-width="{3 * s}" stroke-linecap="round"/>\n'
        f'  <circle cx="{cx + 4 * s}" cy="{cy - 2 * s}" r="{14 * s}" fill="#E8B56A" stroke="{PLUM}" stroke-width="{1.5 * s}"/>\n'
        f'  <circle cx="{cx - 1 * s}" cy="{cy - 7 * s}" r="{2.6 * s}" fill="#5B3A55"/>\n'
        f'  <circle cx="{cx + 9 * s}" cy="{cy - 5 * s}" r="{2.2 * s}" fill="#5B3A55"/>\n'
        f'  <circle cx="{cx + 3 * s}" cy="{cy + 5 * s}" r="{2.4 * s}" fill="#5B3A55"/>\n'
        f'  <path d="M{cx + 20 * s} {cy - 18 * s} l{1.5 * s} {3 * s} l{3 * s} {1.5 * s} l{-3 * s} {1.5 * s} l{-1.5 * s} {3 * s} l{-1.5 * s} {-3 * s} l{-3 * s} {-1.5 * s} l{3 * s} {-1.5 * s} Z" fill="#FFFFFF"/>\n'
    )


MOTIFS = {"pancakes": pancakes, "cupcake": cupcake, "pizza": pizza, "lolly": lolly, "cookie": cookie}


def title(x, y, text, size, anchor="middle"):
    return (f'  <text x="{x}" y="{y}" text-anchor="{anchor}" font-family="Comfortaa" font-weight="bold" '
            f'font-size="{size}" fill="#FFFFFF" stroke="{PLUM}" stroke-width="{size / 6:.2f}" '
            f'stroke-linejoin="round" paint-order="stroke">{text}</text>\n')


def banner(slug, name, palette, motif):
    light, base, dark = SHADES[palette]
    body = "  <defs>\n" + vertical("band", light, dark) + radial("disc", "#FFFFFF", light) + "  </defs>\n"
    body += f'  <rect x="1.5" y="3" width="252" height="52" rx="14" fill="{PLUM}" opacity="0.25"/>\n'
    body += f'  <rect x="1.5" y="1.5" width="252" height="51" rx="14" fill="url(#band)" stroke="{PLUM}" stroke-width="2"/>\n'
    body += '  <rect x="14" y="5" width="120" height="6" rx="3" fill="#FFFFFF" opacity="0.4"/>\n'
    body += f'  <circle cx="29" cy="27" r="22" fill="url(#disc)" stroke="{PLUM}" stroke-width="1.5"/>\n'
    body += MOTIFS[motif](29, 29, 0.8)
    body += title(128, 34, " ".join(name), 17)
    body += f'  <circle cx="232" cy="27" r="13" fill="#8FE3C8" stroke="{PLUM}" stroke-width="1.5"/>\n'
    body += f'  <path d="M228 20 L238 27 L228 34 Z" fill="#FFFFFF" stroke="{PLUM}" stroke-width="1.2" stroke-linejoin="round"/>\n'
    write(f"cross_v2/v2_banner_{slug}.svg", 255, 57,
          f"Strip banner of the made-up game {' '.join(name)}: its motif, its name, a play badge.", body)


def icon(slug, name, palette, motif):
    light, base, dark = SHADES[palette]
    body = "  <defs>\n" + radial("tile", light, dark, 0.4, 0.3, 0.9) + "  </defs>\n"
    body += f'  <rect x="8" y="8" width="101" height="101" rx="26" fill="{PLUM}" opacity="0.25"/>\n'
    body += f'  <rect x="8" y="5" width="101" height="101" rx="26" fill="url(#tile)" stroke="{PLUM}" stroke-width="2.5"/>\n'
    body += '  <ellipse cx="38" cy="22" rx="18" ry="7" transform="rotate(-20 38 22)" fill="#FFFFFF" opacity="0.45"/>\n'
    body += MOTIFS[motif](58.5, 58, 1.9)
    body += title(58.5, 130, name[0], 17)
    body += title(58.5, 151, name[1], 17)
    write(f"cross/icon_{slug}.svg", 117, 162,
          f"Carousel icon of the made-up game {' '.join(name)}: its motif on a rounded tile, its name below.", body)


# The default catalogues shipped with the app: every game but the last, which only the maker's
# server lists (so that a run against it downloads a picture).
SHIPPED = GAMES[:-1]
WEB_HOST = "www.frostella.app/"
STORE_PAGES = {
    "play": "play.google.com/store/apps/details?id=app.frostella.{slug}",
    "amazon": "www.amazon.com/gp/mas/dl/android?p=app.frostella.{slug}",
    "itunes": "apps.apple.com/app/id10000001{number:02d}",
    "windows": "www.microsoft.com/store/apps/9NFROST{number:05d}",
}


def entry(store, number, slug, name, picture):
    address = f"{WEB_HOST}cooking_games/icons/{picture}_{slug}.png"
    return {
        "app_id": slug,
        "app_name": " ".join(name),
        "url_store": STORE_PAGES[store].format(slug=slug, number=number),
        "url_icon": address,
        "url_icon_hd": address,
        "url_icon_xhd": address,
    }


def key_value(games):
    """The list in the flat key-value form of the slider's files (keys 1..n)."""
    out = []
    for i, game in enumerate(games, 1):
        for key, value in game.items():
            assert not any(bad in value for bad in ("~", ":", "<=>")), value
            out.append(f"{i}:{key}<=>{value}~")
    return "".join(out)


def catalogues():
    import json
    for store in STORE_PAGES:
        strip = [entry(store, n, slug, name, "banner") for n, (slug, name, _, _) in enumerate(SHIPPED, 1)]
        with open(os.path.join(ASSETS, "..", "resources", "cross_v2", f"crosspromo_{store}.json"), "w") as f:
            json.dump(strip, f, indent=2)
            f.write("\n")
        slider = [entry(store, n, slug, name, "icon") for n, (slug, name, _, _) in enumerate(SHIPPED, 1)]
        with open(os.path.join(ASSETS, "..", "resources", "cross", f"crossPromo_{store}.data"), "w") as f:
            f.write(key_value(slider))


KIT = os.path.join(ASSETS, "..", "tools", "maker-server", "content")
# What a catalogue of the kit says when a variant asks for something broken.
BROKEN = {
    "wrongtypes": {"version": "twelve", "rotate_time": [10], "games": {"app_id": "cookie"}},
    "pathname": None,  # the plain catalogue with the last game's picture named "..", set below
    "empty": {"version": 13, "rotate_time": 10, "games": []},
}


def dump(path, value):
    import json
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=2)
        f.write("\n")


def kit_content():
    """The local maker server's catalogues (every game), pictures and broken variants."""
    import shutil
    resources = os.path.join(ASSETS, "..", "resources")
    for slug, *_ in GAMES:
        for folder, source in (("crosspromo", f"cross_v2/v2_banner_{slug}-hd.png"), ("new_icons", f"cross/icon_{slug}-hd.png")):
            target = os.path.join(KIT, "cooking_games", folder, os.path.basename(source).replace("-hd", ""))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(resources, source), target)
    for store in STORE_PAGES:
        strip = [entry(store, n, slug, name, "banner") for n, (slug, name, _, _) in enumerate(GAMES, 1)]
        slider = [entry(store, n, slug, name, "icon") for n, (slug, name, _, _) in enumerate(GAMES, 1)]
        dump(os.path.join(KIT, "cooking_games", f"crosspromo_{store}.json"), {"version": 12, "rotate_time": 10, "games": strip})
        dump(os.path.join(KIT, "cooking_games", f"list_{store}.json"), {"version": 5, "games": slider})
        dump(os.path.join(KIT, "cooking_games", f"version_{store}.json"), {"version": 5})
        for variant, answer in BROKEN.items():
            for base, games in (("crosspromo", strip), ("list", slider)):
                if answer is None:
                    broken = [dict(g) for g in games]
                    for key in ("url_icon", "url_icon_hd", "url_icon_xhd"):
                        broken[-1][key] = WEB_HOST + "cooking_games/icons/.."
                    value = {"version": 12, "rotate_time": 10, "games": broken}
                else:
                    value = answer
                dump(os.path.join(KIT, "variants", variant, "cooking_games", f"{base}_{store}.json"), value)
    page = "<html><body>Moved for maintenance</body></html>\n"
    for folder, name in (("crosspromo", "v2_banner_cookie.png"), ("new_icons", "icon_cookie.png")):
        path = os.path.join(KIT, "variants", "notpicture", "cooking_games", folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(page)


def main():
    for game in GAMES:
        banner(*game)
        icon(*game)
    catalogues()
    if os.path.exists(os.path.join(ASSETS, "..", "resources", "cross", "icon_cookie-hd.png")):
        kit_content()


if __name__ == "__main__":
    main()
