"""Scoops (127 x 112) and their shared mask (137 x 122, the scoop snapshot's size).

Every scoop has one silhouette, SCOOP, so that one mask fits them all.
"""
import random

from artlib import Art, f, CHOC, GRAPE, LEMON, MINT, SKY, STRAW, CREAM, WHITE, mix

W, H = 127, 112

# dome from the left rim over the top to the right rim, then a scalloped skirt back to the left
SCOOP = ("M9,84 C0,52 20,5 63.5,5 C107,5 127,52 118,84 "
         "C122,86 124,90 121,94 "
         "C117,104 110,104 106,97 "
         "C103,106 95,107 91,99 "
         "C89,110 80,111 77,100 "
         "C73,109 64,109 62,100 "
         "C60,110 50,110 48,100 "
         "C43,108 35,106 33,98 "
         "C30,105 22,104 19,96 "
         "C14,103 5,99 6,92 C6,88 7,86 9,84 Z")

# the crease where the scoop was pressed, over the skirt
CREASE = "M11,86 C30,93 46,90 63.5,92 C82,93 98,90 116,86"


def _flecks(a, clip, colour, n, seed, rx=(2, 4), ry=(1.2, 2.4), y0=14, y1=96, op=1.0, outline=False):
    rnd = random.Random(seed)
    parts = []
    for _ in range(n):
        x, y = rnd.uniform(14, 113), rnd.uniform(y0, y1)
        r1, r2 = rnd.uniform(*rx), rnd.uniform(*ry)
        parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%d %s %s)"%s/>'
                     % (f(x), f(y), f(r1), f(r2), rnd.randint(0, 180), f(x), f(y),
                        ' class="o" style="stroke-width:1"' if outline else ""))
    a.add('<g clip-path="%s" fill="%s" opacity="%s">%s</g>' % (clip, colour, f(op), "".join(parts)))


def _chunks(a, clip, colour, n, seed, size=(4, 7)):
    rnd = random.Random(seed)
    parts = []
    for _ in range(n):
        x, y, s = rnd.uniform(16, 111), rnd.uniform(18, 92), rnd.uniform(*size)
        p = [(x - s, y - s * 0.6), (x + s * 0.7, y - s * 0.8), (x + s, y + s * 0.5), (x - s * 0.3, y + s * 0.8)]
        parts.append('<path d="M%s Z" transform="rotate(%d %s %s)"/>'
                     % (" L".join("%s,%s" % (f(px), f(py)) for px, py in p), rnd.randint(0, 90), f(x), f(y)))
    a.add('<g clip-path="%s" fill="%s">%s</g>' % (clip, colour, "".join(parts)))


def scoop(flavour):
    """flavour: (light, dark) colours, texture name."""
    col, texture = flavour
    a = Art(W, H)
    clip = a.clip('<path d="%s"/>' % SCOOP)
    a.add('<path class="o" d="%s" fill="%s"/>' % (SCOOP, a.lin(col, 0, 0, 0.25, 1)))
    # the skirt a shade deeper
    a.add('<path d="M0,89 %s L127,86 L127,112 L0,112 Z" clip-path="%s" fill="%s" opacity="0.35"/>'
          % (CREASE.replace("M11,86", "L11,86"), clip, col[1]))
    if texture == "berry":
        _flecks(a, clip, STRAW[1], 16, 1, rx=(2.5, 4.5), ry=(1.5, 2.5))
        _flecks(a, clip, "#FFFFFF", 10, 2, rx=(1, 1.6), ry=(0.6, 1), op=0.8)
    elif texture == "chips":
        _chunks(a, clip, CHOC[1], 12, 3, size=(2.5, 4.5))
    elif texture == "swirl":
        a.add('<path d="M22,60 C30,30 60,22 80,34 C96,44 88,64 70,62 C56,60 58,46 68,46" fill="none" '
              'stroke="%s" stroke-width="5" stroke-linecap="round" clip-path="%s" opacity="0.8"/>' % (mix(CHOC[0], "#FFFFFF", 0.3), clip))
    elif texture == "seeds":
        _flecks(a, clip, CHOC[0], 26, 4, rx=(0.7, 1.3), ry=(0.5, 0.9), op=0.75)
    elif texture == "zest":
        rnd = random.Random(5)
        for _ in range(7):
            x, y = rnd.uniform(20, 104), rnd.uniform(20, 84)
            a.add('<path d="M%s,%s q4,-5 8,0 q4,5 8,0" fill="none" stroke="#FFFFFF" stroke-width="2.2" '
                  'stroke-linecap="round" opacity="0.85" clip-path="%s" transform="rotate(%d %s %s)"/>'
                  % (f(x), f(y), clip, rnd.randint(-40, 40), f(x), f(y)))
    elif texture == "ripple":
        a.add('<path d="M16,70 C34,52 48,80 66,56 C80,38 96,62 112,44" fill="none" stroke="%s" stroke-width="6" '
              'stroke-linecap="round" clip-path="%s" opacity="0.7"/>' % (GRAPE[1], clip))
        a.add('<path d="M30,36 C44,24 56,40 70,28" fill="none" stroke="%s" stroke-width="4.5" '
              'stroke-linecap="round" clip-path="%s" opacity="0.6"/>' % (GRAPE[1], clip))
    elif texture == "confetti":
        for i, c in enumerate([STRAW[0], LEMON[0], MINT[0], "#FFFFFF", GRAPE[0]]):
            _flecks(a, clip, c, 5, 10 + i, rx=(2.2, 3), ry=(2.2, 3), outline=False)
    elif texture == "cookie":
        _chunks(a, clip, CHOC[1], 10, 7, size=(4, 7.5))
        _flecks(a, clip, CHOC[0], 14, 8, rx=(0.8, 1.4), ry=(0.6, 1), op=0.7)
    a.add('<path class="d" d="%s"/>' % CREASE)
    a.hl(36, 30, 17, 9, -35, 0.5)
    a.hl(22, 50, 4, 3, 0, 0.45)
    return a


FLAVOURS = {
    1: (STRAW, "berry"),
    2: (LEMON, "zest"),
    3: (GRAPE, "ripple"),
    4: (CREAM, "seeds"),
    5: (MINT, "chips"),
    6: (SKY, "confetti"),
    7: (CHOC, "swirl"),
    8: (WHITE, "cookie"),
}

NAMES = {1: "strawberry", 2: "lemon", 3: "blueberry", 4: "vanilla", 5: "mint chip",
         6: "bubblegum", 7: "chocolate", 8: "cookies and cream"}


def mask():
    """Luminance mask: white where the scoop (with its outline) is, black elsewhere.
    137 x 122 points, the scoop drawn 5 points in from the top left, like the snapshot."""
    a = Art(W + 10, H + 10)
    a.add('<rect width="%d" height="%d" fill="#000"/>' % (W + 10, H + 10))
    a.add('<path d="%s" transform="translate(5 5)" fill="#fff" stroke="#fff" stroke-width="2.5" '
          'stroke-linejoin="round"/>' % SCOOP)
    return a
