"""Step-4 decorations: candy sticks (54 x 64, the stick's foot at the bottom left corner) and
cocktail umbrellas (136 x 71, the stick's point at the bottom centre)."""
import math
import random

from artlib import (Art, f, heart, star, pts, mix, bumps, CHOC, GRAPE, LEMON, MINT, RED, SKY, STRAW, WAFFLE,
                    WHITE)

# ---------------------------------------------------------------- candy sticks


def _stick(a, x0=4, y0=61, x1=30, y1=27):
    a.add('<path d="M%s,%s L%s,%s" stroke="#5B3A55" stroke-width="6.5" stroke-linecap="round"/>' % (f(x0), f(y0), f(x1), f(y1)))
    a.add('<path d="M%s,%s L%s,%s" stroke="#FFFFFF" stroke-width="3.2" stroke-linecap="round"/>' % (f(x0), f(y0), f(x1), f(y1)))


def _swirl_pop(a, col, cx=35, cy=20, r=16.5):
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy), f(r), a.lin(col)))
    clip = a.clip('<circle cx="%s" cy="%s" r="%s"/>' % (f(cx), f(cy), f(r)))
    d = []
    for i in range(0, 120):
        t = i / 120 * 3.2 * math.pi
        rr = r * i / 120
        d.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    a.add('<path d="M%s" fill="none" stroke="#fff" stroke-width="3.6" stroke-linecap="round" clip-path="%s"/>'
          % (pts(d).replace(" ", " L"), clip))
    a.hl(cx - r * 0.45, cy - r * 0.45, r * 0.32, r * 0.18, -40, 0.55)


def candy_stick(n):
    a = Art(54, 64, 2.0, 1.2)
    if n in (1, 5):
        _stick(a)
        _swirl_pop(a, STRAW if n == 1 else MINT)
    elif n == 2:  # candy cane, its hook at the top
        # the foot's round end (radius 5.5 with its outline) ends 0.5 pt inside the corner; the
        # dash offset keeps the stripes of the hook where they fall on the full-length cane
        cane = "M6,58 L28,18 C33,7 46,8 46,18 C46,22 44,25 41,26"
        a.add('<path d="%s" fill="none" stroke="#5B3A55" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>' % cane)
        a.add('<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="6.5" stroke-linecap="round" stroke-linejoin="round"/>' % cane)
        a.add('<path d="%s" fill="none" stroke="%s" stroke-width="6.5" stroke-dasharray="5 5" stroke-dashoffset="2.23" '
              'stroke-linejoin="round"/>' % (cane, RED[0]))
        a.add('<path d="M11,46 L26,20" stroke="#fff" stroke-width="1.6" stroke-linecap="round" opacity="0.6"/>')
    elif n == 3:
        _stick(a)
        p = pts(star(34, 21, 19, 9.5, 5)).replace(" ", " L")
        a.add('<path class="o" d="M%s Z" fill="%s"/>' % (p, a.lin(LEMON)))
        a.add('<path class="d" d="M%s Z" transform="translate(34 21) scale(0.55) translate(-34 -21)" style="stroke:#fff;opacity:.7"/>' % p)
        a.hl(28, 15, 4, 2.5, -40, 0.6)
    elif n == 4:
        _stick(a)
        a.add('<path class="o" d="%s" fill="%s"/>' % (heart(35, 21, 17), a.lin(RED)))
        a.add('<path d="%s" fill="none" stroke="#fff" stroke-width="1.6" opacity="0.6"/>' % heart(35, 21, 11))
        a.hl(26, 14, 5, 3, -40, 0.55)
    elif n == 6:  # rock candy crystals
        _stick(a, 4, 61, 24, 34)
        rnd = random.Random(6)
        for i in range(9):
            x, y = 35 + rnd.uniform(-11, 9), 21 + rnd.uniform(-11, 11)
            s = rnd.uniform(6, 8)
            p = [(x, y - s), (x + s * 0.9, y - s * 0.2), (x + s * 0.5, y + s * 0.9), (x - s * 0.6, y + s * 0.8), (x - s * 0.9, y - s * 0.1)]
            a.add('<path class="o" d="M%s Z" fill="%s" style="stroke-width:1.5"/>'
                  % (pts(p).replace(" ", " L"), a.lin((mix(GRAPE[0], "#FFFFFF", 0.35), GRAPE[0]))))
            a.add('<path d="M%s,%s L%s,%s" stroke="#fff" stroke-width="1.3" stroke-linecap="round" opacity="0.7"/>'
                  % (f(x - s * 0.3), f(y - s * 0.4), f(x + s * 0.2), f(y - s * 0.6)))
    elif n == 7:  # marshmallow pop, dipped in chocolate
        _stick(a, 4, 61, 26, 32)
        body = "M21,12 Q21,4 33,4 Q47,4 47,12 L47,30 Q47,37 34,37 Q21,37 21,30 Z"
        a.add('<path class="o" d="%s" fill="%s" transform="rotate(25 34 20)"/>' % (body, a.lin(("#FFD3E1", STRAW[0]))))
        dip = "M21,12 Q21,4 33,4 Q47,4 47,12 L47,16 C44,22 42,16 39,20 C36,26 33,18 30,21 C27,24 24,18 21,19 Z"
        a.add('<path class="o" d="%s" fill="%s" transform="rotate(25 34 20)"/>' % (dip, a.lin(CHOC)))
        a.add('<g transform="rotate(25 34 20)" stroke-width="2" stroke-linecap="round">%s</g>' % "".join(
            '<path d="M%s,%s l2.5,-1" stroke="%s"/>' % (f(x), f(y), c)
            for x, y, c in [(26, 10, LEMON[0]), (32, 8, MINT[0]), (38, 11, "#fff"), (43, 9, SKY[0]), (35, 14, STRAW[0])]))
        a.hl(28, 26, 3, 6, 25, 0.5)
    elif n == 8:  # rainbow twist stick
        inner = ['<rect class="o" x="-30" y="-4.5" width="60" height="9" rx="4.5" fill="#fff" style="stroke-width:2.4"/>']
        clip = a.clip('<rect x="-30" y="-4.5" width="60" height="9" rx="4.5"/>')
        cols = [STRAW[0], LEMON[0], MINT[0], SKY[0], GRAPE[0]]
        inner.append('<g clip-path="%s">%s</g>' % (clip, "".join(
            '<path d="M%s,-6 L%s,-6 L%s,6 L%s,6 Z" fill="%s"/>' % (f(x), f(x + 3.4), f(x - 0.6), f(x - 4), cols[i % 5])
            for i, x in enumerate(range(-30, 34, 6)))))
        inner.append('<rect x="-24" y="-3" width="44" height="2" rx="1" fill="#fff" opacity="0.55"/>')
        # the lower end's round cap is centred at (6.2, 57.8): its outline ends 0.5 pt inside the corner
        a.add('<g transform="translate(21.2 37.2) rotate(-54)">%s</g>' % "".join(inner))
    return a


CANDY = {1: "strawberry swirl lollipop", 2: "candy cane", 3: "star lollipop", 4: "heart lollipop",
         5: "mint swirl lollipop", 6: "rock candy", 7: "marshmallow pop", 8: "rainbow twist"}
CANDY_FLIP = {2: True, 4: True, 5: True, 7: True}

# ---------------------------------------------------------------- umbrellas

UMBRELLAS = {1: ("strawberry", STRAW, WHITE, "panels"), 2: ("mint", MINT, WHITE, "panels"),
             3: ("lemon", LEMON, WHITE, "panels"), 4: ("sky", SKY, WHITE, "panels"),
             5: ("grape and lemon", GRAPE, LEMON, "panels"), 6: ("red with dots", RED, WHITE, "dots"),
             7: ("waffle and strawberry", WAFFLE, STRAW, "panels"), 8: ("rainbow", None, None, "rainbow")}
UMBRELLA_FLIP = {2: True, 4: True, 6: True, 8: True}


def umbrella(n):
    _, c1, c2, kind = UMBRELLAS[n]
    a = Art(136, 71, 2.0, 1.3)
    x0, x1, apex, edge = 12, 124, 6, 36
    joints = [x0 + (x1 - x0) * i / 6 for i in range(7)]
    canopy = ("M%s,%s C%s,%s %s,%s 68,%s C%s,%s %s,%s %s,%s " % (f(x0), f(edge), f(x0 + 4), f(edge - 20), f(40), f(apex), f(apex),
                                                             f(96), f(apex), f(x1 - 4), f(edge - 20), f(x1), f(edge))
              + bumps(x1, x0, edge, 6, 6) + " Z")
    body = []
    body.append('<path d="M68,20 L68,68" stroke="#5B3A55" stroke-width="5" stroke-linecap="round"/>')
    body.append('<path d="M68,20 L68,68" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>' % WAFFLE[0])
    a.body = body
    if kind == "rainbow":
        fill = "#fff"
    else:
        fill = a.lin(c1)
    a.add('<path class="o" d="%s" fill="%s"/>' % (canopy, fill))
    clip = a.clip('<path d="%s"/>' % canopy)
    if kind in ("panels", "rainbow"):
        cols = [STRAW[0], LEMON[0], MINT[0], SKY[0], GRAPE[0], RED[0]] if kind == "rainbow" else None
        for i in range(6):
            if kind == "panels" and i % 2 == 0:
                continue
            p = "M68,%s L%s,%s L%s,%s Z" % (f(apex - 4), f(joints[i]), f(edge + 10), f(joints[i + 1]), f(edge + 10))
            col = cols[i] if cols else a.lin(c2)
            a.add('<path d="%s" fill="%s" clip-path="%s"/>' % (p, col, clip))
    elif kind == "dots":
        for x, y in [(34, 26), (52, 16), (68, 28), (86, 16), (102, 26), (44, 32), (92, 32), (68, 12)]:
            a.add('<circle cx="%s" cy="%s" r="4" fill="#fff" clip-path="%s"/>' % (f(x), f(y), clip))
    a.add('<path class="d" d="%s" opacity="0.6"/>' % " ".join("M68,%s L%s,%s" % (f(apex + 1), f(x), f(edge)) for x in joints[1:-1]))
    a.add('<path d="M0,28 C40,38 96,38 136,28 L136,50 L0,50 Z" fill="%s" opacity="0.16" clip-path="%s"/>' % ("#3A1F36", clip))
    a.add('<circle class="o" cx="68" cy="%s" r="3.2" fill="%s"/>' % (f(apex - 1), a.lin(LEMON)))
    a.hl(40, 18, 13, 4, -22, 0.5)
    # tilt the whole umbrella a little about the stick's point
    a.body = ['<g transform="rotate(-7 68 68)">%s</g>' % "".join(a.body)]
    return a
