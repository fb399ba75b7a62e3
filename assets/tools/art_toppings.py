"""Step-3 items: sauces (drawn into the scoop), sprinkles, fruits and cookies."""
import math
import random

from artlib import Art, f, heart, round_poly, star, pts, mix, CHOC, GRAPE, LEMON, MINT, RED, SKY, STRAW, WAFFLE, WHITE

# ---------------------------------------------------------------- sauces, 90 x 70

PUDDLE = ("M10,22 C8,8 30,3 45,4 C62,3 84,8 80,22 C82,30 80,36 76,38 C76,48 74,58 70,58 C66,58 65,48 64,40 "
          "C60,42 56,42 54,40 C54,52 52,66 47,66 C42,66 41,52 40,42 C36,43 32,42 30,40 C30,48 28,54 24,54 "
          "C20,54 19,46 18,38 C12,36 9,30 10,22 Z")

DRIZZLE = ["M8,14 C20,4 30,28 44,20 C58,12 66,32 82,22",
           "M10,38 C22,30 32,52 46,44 C60,36 68,56 80,48"]

SAUCES = {1: ("chocolate sauce", CHOC, "puddle"), 2: ("strawberry sauce", STRAW, "puddle"),
          3: ("caramel drizzle", WAFFLE, "drizzle"), 4: ("blueberry drizzle", GRAPE, "drizzle")}


def sauce(n):
    _, col, kind = SAUCES[n]
    a = Art(90, 70, 2.0, 1.2)
    if kind == "puddle":
        a.add('<path class="o" d="%s" fill="%s"/>' % (PUDDLE, a.lin(col)))
        a.hl(30, 14, 12, 4.5, -10, 0.5)
        a.add('<circle cx="69" cy="50" r="2" fill="#fff" opacity="0.5"/><circle cx="46" cy="58" r="2" fill="#fff" opacity="0.5"/>')
    else:
        for d in DRIZZLE:
            a.add('<path d="%s" fill="none" stroke="#5B3A55" stroke-width="11" stroke-linecap="round"/>' % d)
        for d in DRIZZLE:
            a.add('<path d="%s" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (d, col[0]))
            a.add('<path d="%s" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" opacity="0.5" '
                  'transform="translate(-1 -1.6)" stroke-dasharray="10 14"/>' % d)
    return a


# ---------------------------------------------------------------- sprinkles

def _cluster(n, seed, w, h, rmin=4, margin=7):
    rnd = random.Random(seed)
    out = []
    tries = 0
    while len(out) < n and tries < 4000:
        tries += 1
        x, y = rnd.uniform(margin, w - margin), rnd.uniform(margin, h - margin)
        if math.hypot(x - w / 2, y - h / 2) > min(w, h) / 2 - margin + 2:
            continue
        if all(math.hypot(x - px, y - py) > rmin * 2 for px, py, _ in out):
            out.append((x, y, rnd.randint(0, 179)))
    return out


RAINBOW = [STRAW[0], LEMON[0], MINT[0], SKY[0], GRAPE[0], "#FFFFFF", RED[0]]


def _inside(points, x, y, turn, w, h, pad):
    """(x, y) moved just enough that the points, turned by turn degrees about it, keep pad from every edge."""
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
    q = [(x + (px - x) * c - (py - y) * s, y + (px - x) * s + (py - y) * c) for px, py in points]
    dx = max(0.0, pad - min(u for u, _ in q)) - max(0.0, max(u for u, _ in q) - (w - pad))
    dy = max(0.0, pad - min(v for _, v in q)) - max(0.0, max(v for _, v in q) - (h - pad))
    return x + dx, y + dy


def sprinkles(n):
    if n == 1:
        a = Art(48, 48, 1.5, 1.0)
        for i, (x, y, r) in enumerate(_cluster(13, 11, 48, 48, 4.2)):
            a.add('<rect class="o" x="%s" y="%s" width="11" height="4.4" rx="2.2" fill="%s" transform="rotate(%d %s %s)"/>'
                  % (f(x - 5.5), f(y - 2.2), RAINBOW[i % len(RAINBOW)], r, f(x), f(y)))
        return a
    if n == 2:
        a = Art(46, 46, 1.5, 1.0)
        g = a.lin(CHOC)
        for x, y, r in _cluster(9, 12, 46, 46, 5.2):
            a.add('<path class="o" d="M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" fill="%s" transform="rotate(%d %s %s)"/>' % (
                f(x), f(y - 6), f(x + 1), f(y - 2), f(x + 5), f(y), f(x + 5), f(y + 3), f(x + 5), f(y + 6.5), f(x - 5), f(y + 6.5),
                f(x - 5), f(y + 3), g, r % 40 - 20, f(x), f(y)))
            a.add('<path d="M%s,%s q-2,2 -1.5,5" stroke="#fff" stroke-width="1.2" fill="none" stroke-linecap="round" opacity="0.5"/>'
                  % (f(x - 1.5), f(y - 1)))
        return a
    if n == 3:
        a = Art(50, 50, 1.5, 1.0)
        cols = [LEMON[0], "#FFFFFF", STRAW[0], SKY[0], LEMON[0], GRAPE[0]]
        for i, (x, y, r) in enumerate(_cluster(8, 13, 50, 50, 6.2)):
            # a star's points, with their round-joined outline, stay 1 pt inside the picture
            x, y = _inside(star(x, y, 6.4, 3, 5), x, y, r, 50, 50, 0.75 + 1.0)
            a.add('<path class="o" d="M%s Z" fill="%s" transform="rotate(%d %s %s)"/>'
                  % (pts(star(x, y, 6.4, 3, 5)).replace(" ", " L"), cols[i % len(cols)], r, f(x), f(y)))
        return a
    a = Art(48, 48, 1.5, 1.0)
    cols = [RED[0], STRAW[0], "#FFFFFF", STRAW[1], RED[0]]
    for i, (x, y, r) in enumerate(_cluster(8, 14, 48, 48, 5.8)):
        a.add('<path class="o" d="%s" fill="%s" transform="rotate(%d %s %s)"/>' % (heart(x, y, 5.2), cols[i % len(cols)], r % 60 - 30, f(x), f(y)))
    return a


SPRINKLES = {1: "rainbow sprinkles", 2: "chocolate chips", 3: "sugar stars", 4: "sugar hearts"}
SPRINKLE_SIZES = {1: (48, 48), 2: (46, 46), 3: (50, 50), 4: (48, 48)}

# ---------------------------------------------------------------- fruits


def fruit(n):
    if n == 1:  # cherry, its stem up
        a = Art(38, 52, 2.0, 1.5)
        a.add('<path d="M17,36 C17,24 22,12 30,5" fill="none" stroke="#5B3A55" stroke-width="5" stroke-linecap="round"/>'
              '<path d="M17,36 C17,24 22,12 30,5" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % MINT[1])
        a.add('<path class="o" d="M29,6 C34,2 37,8 35,12 C30,14 26,10 29,6 Z" fill="%s"/>' % a.lin(MINT))
        a.add('<path class="o" d="M18,32 C10,28 3,34 4,41 C5,48 12,50 18,48 C24,50 32,48 33,41 C34,34 26,28 18,32 Z" fill="%s"/>'
              % a.rad(RED, 0.35, 0.35, 0.8))
        a.hl(11, 38, 4, 2.5, -30, 0.6)
        return a
    if n == 2:  # strawberry
        a = Art(44, 46, 2.0, 1.2)
        a.add('<path class="o" d="M22,43 C12,40 4,30 4,20 C4,12 12,9 22,11 C32,9 40,12 40,20 C40,30 32,40 22,43 Z" fill="%s"/>'
              % a.lin((RED[0], RED[1]), 0, 0, 0.3, 1))
        rnd = random.Random(21)
        for _ in range(12):
            x, y = rnd.uniform(10, 34), rnd.uniform(16, 36)
            if abs(x - 22) < (40 - y) * 0.7:
                a.add('<ellipse cx="%s" cy="%s" rx="1" ry="1.6" fill="%s"/>' % (f(x), f(y), LEMON[0]))
        a.add('<path class="o" d="M22,13 L14,8 L19,10 L16,3 L22,9 L28,3 L25,10 L30,8 Z" fill="%s"/>' % a.lin(MINT))
        a.hl(12, 19, 4, 2.5, -40, 0.55)
        return a
    if n == 3:  # banana slice
        a = Art(38, 38, 2.0, 1.2)
        a.add('<circle class="o" cx="19" cy="19" r="16.5" fill="%s"/>' % a.lin(("#FFF6CC", "#F5E08A")))
        a.add('<circle cx="19" cy="19" r="13" fill="none" stroke="%s" stroke-width="1.4" opacity="0.7"/>' % LEMON[0])
        for i in range(5):
            t = 2 * math.pi * i / 5 - math.pi / 2
            a.add('<ellipse cx="%s" cy="%s" rx="1.1" ry="2.2" fill="%s" transform="rotate(%s %s %s)"/>' % (
                f(19 + 4.2 * math.cos(t)), f(19 + 4.2 * math.sin(t)), CHOC[0], f(math.degrees(t) + 90),
                f(19 + 4.2 * math.cos(t)), f(19 + 4.2 * math.sin(t))))
        a.hl(12, 11, 5, 2.5, -40, 0.6)
        return a
    a = Art(40, 40, 2.0, 1.2)  # kiwi slice
    a.add('<circle class="o" cx="20" cy="20" r="17.5" fill="%s"/>' % a.lin(("#A8744F", CHOC[0])))
    a.add('<circle cx="20" cy="20" r="14.6" fill="%s"/>' % a.rad(("#C9F29B", "#79C95A"), 0.5, 0.5, 0.6))
    a.add('<ellipse cx="20" cy="20" rx="5" ry="4" fill="#F4FFE0"/>')
    for i in range(10):
        t = 2 * math.pi * i / 10
        x, y = 20 + 7.6 * math.cos(t), 20 + 7.6 * math.sin(t)
        a.add('<ellipse cx="%s" cy="%s" rx="0.9" ry="1.8" fill="#3A2A30" transform="rotate(%s %s %s)"/>'
              % (f(x), f(y), f(math.degrees(t) + 90), f(x), f(y)))
    a.hl(12, 11, 5, 2.5, -40, 0.5)
    return a


FRUITS = {1: "cherry", 2: "strawberry", 3: "banana slice", 4: "kiwi slice"}
FRUIT_SIZES = {1: (38, 52), 2: (44, 46), 3: (38, 38), 4: (40, 40)}

# ---------------------------------------------------------------- cookies


def cookie(n):
    if n == 1:  # chocolate-chip cookie
        a = Art(46, 46, 2.0, 1.2)
        d = []
        for i in range(14):
            t = 2 * math.pi * i / 14
            r = 19.5 + (1.2 if i % 2 else -0.6)
            d.append((23 + r * math.cos(t), 23 + r * math.sin(t)))
        a.add('<path class="o" d="%s" fill="%s"/>' % (round_poly(d, 5), a.lin(WAFFLE, 0, 0, 0.3, 1)))
        for x, y, r in [(15, 15, 3.2), (28, 13, 2.6), (33, 25, 3.2), (20, 29, 3.4), (12, 25, 2.2), (27, 34, 2.4), (23, 21, 2)]:
            a.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r), CHOC[1]))
        a.hl(14, 11, 5, 2.5, -35, 0.45)
        return a
    if n == 2:  # rolled wafer stick, dipped in chocolate
        a = Art(20, 74, 2.0, 1.2)
        a.add('<rect class="o" x="3" y="4" width="14" height="67" rx="6" fill="%s"/>' % a.lin(WAFFLE, 0, 0, 1, 0))
        clip = a.clip('<rect x="3" y="4" width="14" height="67" rx="6"/>')
        a.add('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" clip-path="%s"/>' % (
            " ".join("M0,%s L20,%s" % (f(y), f(y - 7)) for y in range(14, 84, 7)), WAFFLE[1], clip))
        a.add('<path class="o" d="M3,10 Q3,4 10,4 Q17,4 17,10 L17,22 C17,26 14,26 13,23 C12,29 9,30 8,25 C6,27 3,26 3,22 Z" fill="%s"/>' % a.lin(CHOC))
        a.add('<rect x="5.5" y="30" width="3" height="34" rx="1.5" fill="#fff" opacity="0.45"/>')
        return a
    if n == 3:  # fan wafer, its point down
        a = Art(66, 46, 2.0, 1.2)
        fan = "M33,43 L4,14 C14,2 52,2 62,14 Z"
        a.add('<path class="o" d="%s" fill="%s"/>' % (fan, a.lin(("#F2CB8A", WAFFLE[1]))))
        clip = a.clip('<path d="%s"/>' % fan)
        a.add('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" clip-path="%s"/>' % (
            " ".join("M33,43 L%s,0" % f(x) for x in range(-10, 80, 9)), WAFFLE[1], clip))
        a.add('<path d="%s" fill="none" stroke="%s" stroke-width="1.4" clip-path="%s" opacity="0.8"/>' % (
            " ".join("M0,%s C20,%s 46,%s 66,%s" % (f(y), f(y - 10), f(y - 10), f(y)) for y in range(18, 46, 7)), WAFFLE[1], clip))
        a.hl(16, 11, 7, 2.5, -18, 0.5)
        return a
    a = Art(52, 36, 2.0, 1.2)  # cream sandwich biscuit
    a.add('<ellipse class="o" cx="26" cy="24" rx="22" ry="9" fill="%s"/>' % a.lin(CHOC))
    a.add('<ellipse class="o" cx="26" cy="19" rx="21" ry="7.5" fill="%s"/>' % a.lin(WHITE))
    a.add('<ellipse class="o" cx="26" cy="13" rx="22" ry="9" fill="%s"/>' % a.lin(("#9A6646", CHOC[1])))
    a.add('<ellipse class="d" cx="26" cy="12" rx="14" ry="5" style="stroke:%s"/>' % mix(CHOC[0], "#FFFFFF", 0.25))
    for i in range(8):
        t = 2 * math.pi * i / 8
        a.add('<circle cx="%s" cy="%s" r="1" fill="%s"/>' % (f(26 + 18 * math.cos(t)), f(12.5 + 6.5 * math.sin(t)), mix(CHOC[0], "#FFFFFF", 0.25)))
    a.hl(15, 9, 6, 2, -10, 0.45)
    return a


COOKIES = {1: "chocolate-chip cookie", 2: "wafer roll", 3: "wafer fan", 4: "cream sandwich biscuit"}
COOKIE_SIZES = {1: (46, 46), 2: (20, 74), 3: (66, 46), 4: (52, 36)}
