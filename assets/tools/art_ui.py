"""Workshop buttons, the navigator bar, the item picker, the backgrounds and the eat-mode pictures.

A button pair: "_11" stands on a darker lip with a highlight; "_12" is the same drawing pushed
down onto its lip, a shade darker, without the highlight.
"""
import math
import random

from artlib import Art, f, darker, round_poly, GRAPE, LEMON, MINT, RED, SKY, STRAW

PRESS = 2.0


def _shade(col, pressed):
    return (darker(col[0], 0.12), darker(col[1], 0.12)) if pressed else col


def disc_button(w, h, col, glyph, pressed):
    a = Art(w, h, 2.5, 2.0)
    r = min(w, h) / 2 - 4
    cx, cy = w / 2, h / 2 - 1
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy + PRESS), f(r), darker(col[1], 0.3)))
    y = cy + (PRESS if pressed else 0)
    c = _shade(col, pressed)
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(y), f(r), a.lin(c)))
    if not pressed:
        a.hl(cx - r * 0.45, y - r * 0.5, r * 0.36, r * 0.18, -35, 0.5)
    glyph(a, cx, y, r / 21.0, pressed)
    return a


def _glyph_style(pressed):
    return "#FFFFFF" if not pressed else "#F1E9F2"


def g_arrow(direction):
    def draw(a, cx, cy, k, pressed):
        p = [(-11, 0), (-1, -10), (-1, -4.5), (10, -4.5), (10, 4.5), (-1, 4.5), (-1, 10)]
        if direction > 0:
            p = [(-x, y) for x, y in p]
        p = [(cx + x * k, cy + y * k) for x, y in p]
        a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (round_poly(p, 1.6 * k), _glyph_style(pressed)))
    return draw


def g_home(a, cx, cy, k, pressed):
    p = [(0, -12), (12, -1), (8, -1), (8, 11), (-8, 11), (-8, -1), (-12, -1)]
    a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (round_poly([(cx + x * k, cy + y * k) for x, y in p], 1.8 * k), _glyph_style(pressed)))
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" style="stroke-width:1.6"/>' % (
        f(cx - 3 * k), f(cy + 3 * k), f(6 * k), f(8 * k), f(2 * k), STRAW[0]))


def g_camera(a, cx, cy, k, pressed):
    fill = _glyph_style(pressed)
    body = round_poly([(cx + x * k, cy + y * k) for x, y in [(-13, -6), (-5, -6), (-3, -10), (3, -10), (5, -6), (13, -6), (13, 10), (-13, 10)]], 3 * k)
    a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (body, fill))
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s" style="stroke-width:1.8"/>' % (f(cx), f(cy + 2 * k), f(5.6 * k), SKY[1]))
    a.add('<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="0.8"/>' % (f(cx - 1.8 * k), f(cy), f(1.6 * k)))
    a.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx + 9 * k), f(cy - 3 * k), f(1.4 * k), RED[0]))


def g_balloon(a, cx, cy, k, pressed):
    fill = _glyph_style(pressed)
    cy -= 1.5 * k
    a.add('<path class="d" d="M%s,%s C%s,%s %s,%s %s,%s" style="stroke-width:1.6"/>' % (
        f(cx), f(cy + 7 * k), f(cx - 3 * k), f(cy + 10 * k), f(cx + 3 * k), f(cy + 12 * k), f(cx), f(cy + 15 * k)))
    a.add('<path class="o" d="M%s,%s L%s,%s L%s,%s Z" fill="%s" style="stroke-width:1.6"/>' % (
        f(cx), f(cy + 5 * k), f(cx - 2.5 * k), f(cy + 8.5 * k), f(cx + 2.5 * k), f(cy + 8.5 * k), fill))
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" style="stroke-width:2"/>' % (
        f(cx), f(cy - 5 * k), f(9.5 * k), f(11.5 * k), fill))
    a.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.6" transform="rotate(-30 %s %s)"/>' % (
        f(cx - 4 * k), f(cy - 9 * k), f(2.2 * k), f(3.6 * k), STRAW[0], f(cx - 4 * k), f(cy - 9 * k)))


def g_puzzle(a, cx, cy, k, pressed):
    fill = _glyph_style(pressed)
    s = 11 * k
    d = ("M{l},{t} L{a},{t} C{a},{n1} {b},{n1} {b},{t} L{r},{t} L{r},{c} C{m1},{c} {m1},{e} {r},{e} L{r},{bt} "
         "L{l},{bt} L{l},{e} C{m2},{e} {m2},{c} {l},{c} Z").format(
        l=f(cx - s), r=f(cx + s), t=f(cy - s), bt=f(cy + s), a=f(cx - 4 * k), b=f(cx + 4 * k), n1=f(cy - s - 7 * k),
        c=f(cy - 4 * k), e=f(cy + 4 * k), m1=f(cx + s + 7 * k), m2=f(cx - s + 7 * k))
    a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (d, fill))


def g_cross(a, cx, cy, k, pressed):
    fill = _glyph_style(pressed)
    arm = [(-3.2, -12), (3.2, -12), (3.2, -3.2), (12, -3.2), (12, 3.2), (3.2, 3.2), (3.2, 12), (-3.2, 12),
           (-3.2, 3.2), (-12, 3.2), (-12, -3.2), (-3.2, -3.2)]
    p = []
    for x, y in arm:
        c, s = math.cos(math.pi / 4), math.sin(math.pi / 4)
        p.append((cx + (x * c - y * s) * k, cy + (x * s + y * c) * k))
    a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (round_poly(p, 2.4 * k), fill))


def flip_toggle(on):
    """40 x 56: a tall pill with a dashed mirror line and one arrow across it.

    Off: grape, standing up, the arrow pointing right (things are put down as drawn).
    On: strawberry, pushed down onto its lip, the arrow pointing left (things are mirrored).
    The two differ at a glance in colour and in the arrow's direction.
    """
    a = Art(40, 56, 2.5, 1.6)
    col = STRAW if on else GRAPE
    x, y0, w, h = 4, 4, 32, 45
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="15" fill="%s"/>' % (f(x), f(y0 + PRESS + 1), f(w), f(h), darker(col[1], 0.3)))
    y = y0 + (PRESS + 1 if on else 0)
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="15" fill="%s"/>' % (f(x), f(y), f(w), f(h), a.lin(col)))
    a.hl(13, y + 9, 6, 3, -30, 0.5)
    cy = y + h / 2
    a.add('<path d="M20,%s L20,%s" stroke="#fff" stroke-width="2" stroke-dasharray="3 3" stroke-linecap="round" opacity="0.85"/>' % (f(cy - 17), f(cy + 17)))
    # The arrow, drawn pointing right and turned about the pill's middle when on.
    p = [(9, -3), (20, -3), (20, -10), (31, 0), (20, 10), (20, 3), (9, 3)]
    if on:
        p = [(40 - px, py) for px, py in p]
    a.add('<path class="o" d="%s" fill="#FFFFFF" style="stroke-width:2"/>' % round_poly([(px, cy + py) for px, py in p], 1.4))
    return a


BUTTONS = {
    "button_back": (50, 50, SKY, g_arrow(-1)),
    "button_next": (50, 50, MINT, g_arrow(1)),
    "button_home": (55, 50, STRAW, g_home),
    "button_photo": (55, 50, GRAPE, g_camera),
    "button_minigame": (55, 50, (LEMON[1], darker(LEMON[1], 0.15)), g_puzzle),
    "button_balloons": (60, 58, RED, g_balloon),
}


def pill_button(w, h, col, glyph, pressed):
    a = Art(w, h, 2.5, 1.6)
    x, y0, bw, bh = 4, 4, w - 8, h - 10
    c = _shade(col, pressed)
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(x), f(y0 + PRESS + 1), f(bw), f(bh), f(bw / 2 - 1), darker(col[1], 0.3)))
    y = y0 + (PRESS + 1 if pressed else 0)
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(x), f(y), f(bw), f(bh), f(bw / 2 - 1), a.lin(c)))
    if not pressed:
        a.hl(x + bw * 0.32, y + 9, 5, 3, -30, 0.5)
    glyph(a, w / 2, y + bh / 2, 0.95, pressed)
    return a


def chevron(direction):
    def draw(a, cx, cy, k, pressed):
        p = [(-4, -11), (7, 0), (-4, 11)]
        if direction < 0:
            p = [(-x, y) for x, y in p]
        a.add('<path class="o" d="%s" fill="%s" style="stroke-width:2"/>' % (
            round_poly([(cx + x * k, cy + y * k) for x, y in p], 3), _glyph_style(pressed)))
    return draw


def slot(size, r, col, pressed, lip=4):
    """A rounded tile that an icon sits on (picker slots and navigator discs)."""
    a = Art(size, size, 2.5, 1.5)
    c = _shade(col, pressed)
    m = 4
    if r == "disc":
        rr = size / 2 - m
        a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(size / 2), f(size / 2 - 1 + PRESS), f(rr - 1), darker(col[1], 0.25)))
        y = size / 2 - 1 + (PRESS if pressed else 0)
        a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(size / 2), f(y), f(rr - 1), a.rad(c, 0.4, 0.35, 0.8)))
        a.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#fff" stroke-width="1.5" stroke-dasharray="2.5 3.5" opacity="0.8"/>' % (f(size / 2), f(y), f(rr - 5)))
        if not pressed:
            a.hl(size / 2 - rr * 0.45, y - rr * 0.5, rr * 0.3, rr * 0.15, -35, 0.55)
        return a
    w = size - 2 * m
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(m), f(m + lip - 1), f(w), f(w - lip), f(r), darker(col[1], 0.25)))
    y = m - 1 + (lip if pressed else 0)
    a.add('<rect class="o" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(m), f(y), f(w), f(w - lip), f(r), a.rad(c, 0.4, 0.35, 0.85)))
    a.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="#fff" stroke-width="2" stroke-dasharray="4 5" opacity="0.8"/>' % (
        f(m + 6), f(y + 6), f(w - 12), f(w - lip - 12), f(r - 5)))
    if not pressed:
        a.hl(m + w * 0.25, y + w * 0.14, w * 0.14, w * 0.06, -25, 0.6)
    return a


SLOT_COL = ("#FFFFFF", "#F6E6F0")


def topmenu_bar():
    a = Art(304, 64, 2.5, 1.5)
    a.add('<rect class="o" x="3" y="9" width="298" height="52" rx="26" fill="%s"/>' % darker(SKY[1], 0.2))
    a.add('<rect class="o" x="3" y="5" width="298" height="52" rx="26" fill="%s"/>' % a.lin(("#DDF1FF", SKY[0])))
    a.add('<rect x="10" y="11" width="284" height="40" rx="20" fill="none" stroke="#fff" stroke-width="2" stroke-dasharray="5 6" opacity="0.85"/>')
    a.hl(60, 14, 40, 4, -2, 0.5)
    return a


def topmenu_arrow(direction):
    a = Art(32, 64, 2.5, 1.5)
    p = [(25, 13), (25, 51), (6, 32)]
    if direction > 0:
        p = [(32 - x, y) for x, y in p]
    a.add('<path class="o" d="%s" fill="%s"/>' % (round_poly(p, 5), a.lin(LEMON)))
    a.hl(16 + (3 if direction > 0 else -3) + (0 if direction > 0 else 4), 25, 2.5, 6, 40 if direction < 0 else -40, 0.55)
    return a


def menu_panel():
    a = Art(305, 335, 3.0, 1.5)
    a.add('<rect class="o" x="4" y="9" width="297" height="322" rx="28" fill="%s"/>' % darker(STRAW[1], 0.15))
    a.add('<rect class="o" x="4" y="4" width="297" height="322" rx="28" fill="%s"/>' % a.lin(("#FFF8E8", "#FFE3EC")))
    clip = a.clip('<rect x="4" y="4" width="297" height="322" rx="28"/>')
    rnd = random.Random(3)
    dots = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(x + rnd.uniform(-3, 3)), f(y + rnd.uniform(-3, 3)), f(rnd.uniform(2, 3.5)))
                   for y in range(14, 330, 26) for x in range(10 + (y // 26 % 2) * 13, 305, 26))
    a.add('<g fill="%s" opacity="0.18" clip-path="%s">%s</g>' % (STRAW[0], clip, dots))
    a.add('<rect x="13" y="13" width="279" height="304" rx="20" fill="none" stroke="%s" stroke-width="2.5" stroke-dasharray="7 7" stroke-linecap="round" opacity="0.8"/>' % STRAW[0])
    a.hl(60, 22, 40, 6, -6, 0.5)
    return a


def eat_shape():
    """The bite: an opaque rounded shape with a row of tooth scallops; its colour is never seen."""
    a = Art(40, 33)
    d = []
    n = 11
    for i in range(n + 1):
        t = 2 * math.pi * i / n
        d.append((20 + 17.5 * math.cos(t), 16.5 + 14 * math.sin(t)))
    path = "M%s,%s " % (f(d[0][0]), f(d[0][1]))
    for i in range(n):
        (x0, y0), (x1, y1) = d[i], d[i + 1]
        tm = 2 * math.pi * (i + 0.5) / n
        path += "Q%s,%s %s,%s " % (f(20 + 21 * math.cos(tm)), f(16.5 + 17.2 * math.sin(tm)), f(x1), f(y1))
    a.add('<path d="%sZ" fill="#FFFFFF"/>' % path)
    return a


def colored_dot(col):
    a = Art(10, 10)
    a.add('<circle cx="5" cy="5" r="4.6" fill="%s"/>' % a.rad(col, 0.35, 0.3, 0.8))
    a.add('<circle cx="3.6" cy="3.4" r="1.3" fill="#fff" opacity="0.6"/>')
    return a
