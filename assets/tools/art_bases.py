"""The step-1 bases "cup_1" to "cup_16": waffle cones, cups and glasses, plates, cakes.

Every base is drawn so that its opening or top lies where the scoop's skirt lands on it
(the scoop is centred at the base's stick height, 112 points tall, in front of the base).
"""
import math
import random

from artlib import (Art, f, heart, round_poly, mix, darker, CHOC, CREAM, GLASS, GRAPE, LEMON, MINT, RED, SKY, STRAW,
                    WAFFLE, WHITE)


def grid(a, clip, x0, x1, y0, y1, gap, colour, width=2.0, slope=1.6):
    """Criss-cross waffle lines over a box, clipped."""
    lines = []
    h = y1 - y0
    span = h / slope
    x = x0 - span
    while x < x1 + span:
        lines.append("M%s,%s L%s,%s" % (f(x), f(y0), f(x + span), f(y1)))
        lines.append("M%s,%s L%s,%s" % (f(x), f(y0), f(x - span), f(y1)))
        x += gap
    a.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" clip-path="%s"/>'
          % (" ".join(lines), colour, f(width), clip))


def ridges(a, clip, x0, x1, y0, y1, gap, colour, width=1.6):
    d = " ".join("M%s,%s L%s,%s" % (f(x), f(y0), f(x - 3), f(y1)) for x in frange(x0, x1, gap))
    a.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" clip-path="%s"/>'
          % (d, colour, f(width), clip))


def frange(a, b, s):
    out = []
    while a <= b:
        out.append(a)
        a += s
    return out


def dots(a, clip, box, colour, r, gap, seed=0, jitter=0.0, op=1.0):
    x0, y0, x1, y1 = box
    rnd = random.Random(seed)
    parts = []
    row = 0
    for y in frange(y0, y1, gap):
        for x in frange(x0 + (gap / 2 if row % 2 else 0), x1, gap):
            parts.append('<circle cx="%s" cy="%s" r="%s"/>' % (f(x + rnd.uniform(-jitter, jitter)),
                                                              f(y + rnd.uniform(-jitter, jitter)), f(r)))
        row += 1
    a.add('<g fill="%s" opacity="%s" clip-path="%s">%s</g>' % (colour, f(op), clip, "".join(parts)))


def sprinkles(a, clip, box, n, seed, length=5, width=2.2, colours=None):
    colours = colours or [STRAW[0], LEMON[0], MINT[0], SKY[0], GRAPE[0], "#FFFFFF"]
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    d = []
    for i in range(n):
        x, y, t = rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(0, math.pi)
        dx, dy = math.cos(t) * length / 2, math.sin(t) * length / 2
        d.append('<path d="M%s,%s L%s,%s" stroke="%s"/>' % (f(x - dx), f(y - dy), f(x + dx), f(y + dy), colours[i % len(colours)]))
    a.add('<g stroke-width="%s" stroke-linecap="round" clip-path="%s">%s</g>' % (f(width), clip, "".join(d)))


# ---------------------------------------------------------------- waffle cones

def cone(w, h, rim_h, body_col, grid_col, rim_col, tip_w=0.0, dipped=False, seed=1):
    a = Art(w, h)
    cx = w / 2
    body = round_poly([(5, rim_h - 4), (w - 5, rim_h - 4), (cx + tip_w, h - 3), (cx - tip_w, h - 3)], 5)
    a.add('<path class="o" d="%s" fill="%s"/>' % (body, a.lin(body_col, 0, 0, 1, 0.3)))
    clip = a.clip('<path d="%s"/>' % body)
    grid(a, clip, 0, w, rim_h - 4, h, 14, grid_col, 2.2)
    a.add('<path d="M0,%s L%s,%s L%s,%s Z" fill="%s" opacity="0.25" clip-path="%s"/>'
          % (f(rim_h), f(w), f(rim_h), f(w), f(h), body_col[1], clip))
    a.hl(cx - w * 0.22, rim_h + (h - rim_h) * 0.3, 5, (h - rim_h) * 0.22, 12, 0.4)
    rim = '<rect x="2" y="3" width="%s" height="%s" rx="%s"' % (f(w - 4), f(rim_h), f(rim_h / 2.4))
    a.add(rim + ' class="o" fill="%s"/>' % a.lin(rim_col))
    rclip = a.clip(rim + "/>")
    ridges(a, rclip, 10, w - 6, 3, 3 + rim_h, 9, rim_col[1], 2)
    if dipped:
        # chocolate poured over the rim, with drips down the cone
        d = ("M3,12 Q3,2 14,2 L%(r)s,2 Q%(w3)s,2 %(w3)s,12 L%(w3)s,%(a)s "
             "C%(w3)s,%(b)s %(p1)s,%(b)s %(p1)s,%(a)s C%(p2)s,%(c)s %(p3)s,%(c)s %(p3)s,%(a)s "
             "C%(p4)s,%(d)s %(p5)s,%(d)s %(p5)s,%(a)s C%(p6)s,%(b)s %(p7)s,%(b)s %(p7)s,%(a)s "
             "C%(p8)s,%(e)s %(p9)s,%(e)s %(p9)s,%(a)s C6,%(b)s 3,%(b)s 3,%(a)s Z") % dict(
            r=f(w - 14), w3=f(w - 3), a=f(rim_h + 3), b=f(rim_h + 9), c=f(rim_h + 22), d=f(rim_h + 12),
            e=f(rim_h + 17), p1=f(w * 0.86), p2=f(w * 0.82), p3=f(w * 0.7), p4=f(w * 0.64), p5=f(w * 0.52),
            p6=f(w * 0.46), p7=f(w * 0.36), p8=f(w * 0.32), p9=f(w * 0.2))
        a.add('<path class="o" d="%s" fill="%s"/>' % (d, a.lin(CHOC)))
        sclip = a.clip('<path d="%s"/>' % d)
        sprinkles(a, sclip, (8, 4, w - 8, rim_h), 16, seed, 5, 2.2)
        a.hl(18, 8, 8, 3, -8, 0.4)
    else:
        a.hl(16, 9, 8, 3, -8, 0.5)
    return a


def waffle_basket(w, h):
    a = Art(w, h)
    body = round_poly([(9, 20), (w - 9, 20), (w - 26, h - 3), (26, h - 3)], 7)
    a.add('<path class="o" d="%s" fill="%s"/>' % (body, a.lin(WAFFLE, 0, 0, 1, 0.3)))
    clip = a.clip('<path d="%s"/>' % body)
    grid(a, clip, 0, w, 20, h, 13, WAFFLE[1], 2.2, 1.4)
    a.hl(26, 60, 5, 20, 14, 0.4)
    # wavy flared rim
    rim = "M4,12 Q4,3 14,3 L%s,3 Q%s,3 %s,12 L%s,22 %s Z" % (
        f(w - 14), f(w - 4), f(w - 4), f(w - 4),
        " ".join("C%s,34 %s,34 %s,22" % (f(x - 4), f(x - 14), f(x - 18)) for x in frange(w - 4, 20, 17.0)) + " L4,22")
    a.add('<path class="o" d="%s" fill="%s"/>' % (rim, a.lin(("#F2CB8A", WAFFLE[0]))))
    rclip = a.clip('<path d="%s"/>' % rim)
    ridges(a, rclip, 12, w - 8, 3, 30, 9, WAFFLE[1], 2)
    a.hl(18, 9, 9, 3, -6, 0.5)
    return a


# ---------------------------------------------------------------- cups and glasses

def footed_bowl(w, h, rim_y, ry, bowl_bottom, col, inner, stem_w=9, foot_rx=None, dotted=None, band=None):
    """A bowl on a stem and foot, seen slightly from above; its inside shows behind the scoop."""
    a = Art(w, h)
    cx, rx = w / 2, w / 2 - 4
    foot_rx = foot_rx or w * 0.28
    fy = h - 13
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="9" fill="%s"/>' % (f(cx), f(fy), f(foot_rx), a.lin(col)))
    stem = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx - stem_w), f(bowl_bottom - 6), f(cx - stem_w * 0.5), f(bowl_bottom + 16), f(cx - stem_w * 0.6),
        f(fy - 14), f(cx - stem_w * 1.6), f(fy - 2), f(cx + stem_w * 1.6), f(fy - 2), f(cx + stem_w * 0.6),
        f(fy - 14), f(cx + stem_w * 0.5), f(bowl_bottom + 16), f(cx + stem_w), f(bowl_bottom - 6))
    a.add('<path class="o" d="%s" fill="%s"/>' % (stem, a.lin(col, 0, 0, 1, 0)))
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="5" fill="%s"/>'
          % (f(cx), f((bowl_bottom + fy) / 2 + 2), f(stem_w * 1.1), a.lin(col)))
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(rim_y), f(rx), f(ry), a.lin(inner)))
    front = "M%s,%s A%s,%s 0 0 0 %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx - rx), f(rim_y), f(rx), f(ry), f(cx + rx), f(rim_y), f(cx + rx - 2), f(rim_y + (bowl_bottom - rim_y) * 0.6),
        f(cx + rx * 0.55), f(bowl_bottom), f(cx), f(bowl_bottom), f(cx - rx * 0.55), f(bowl_bottom),
        f(cx - rx + 2), f(rim_y + (bowl_bottom - rim_y) * 0.6), f(cx - rx), f(rim_y))
    a.add('<path class="o" d="%s" fill="%s"/>' % (front, a.lin(col, 0, 0, 0.3, 1)))
    clip = a.clip('<path d="%s"/>' % front)
    if band:
        a.add('<path d="M0,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s 0,%s Z" fill="%s" clip-path="%s"/>' % (
            f(rim_y + band[0]), f(w * 0.3), f(rim_y + band[0] + 14), f(w * 0.7), f(rim_y + band[0] + 14), f(w), f(rim_y + band[0]),
            f(w), f(rim_y + band[1]), f(w * 0.7), f(rim_y + band[1] + 14), f(w * 0.3), f(rim_y + band[1] + 14), f(rim_y + band[1]),
            band[2], clip))
    if dotted:
        dots(a, clip, (6, rim_y + ry + 8, w - 6, bowl_bottom), dotted, 4, 17, 3, 1.5)
    a.add('<path d="M%s,%s C%s,%s %s,%s %s,%s" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.55"/>'
          % (f(cx - rx * 0.78), f(rim_y + ry + 6), f(cx - rx * 0.8), f(rim_y + ry + 24), f(cx - rx * 0.62),
             f(bowl_bottom - 24), f(cx - rx * 0.42), f(bowl_bottom - 12)))
    a.add('<path class="d" d="M%s,%s A%s,%s 0 0 0 %s,%s" opacity="0.5"/>' % (
        f(cx - rx + 8), f(rim_y + 3), f(rx - 8), f(ry - 4), f(cx + rx - 8), f(rim_y + 3)))
    return a


def paper_cup(w, h):
    a = Art(w, h)
    cx, rx, rim_y, ry = w / 2, w / 2 - 4, 30, 13
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(rim_y), f(rx), f(ry), a.lin((MINT[1], darker(MINT[1], 0.2)))))
    body = "M%s,%s A%s,%s 0 0 0 %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        f(cx - rx), f(rim_y), f(rx), f(ry), f(cx + rx), f(rim_y), f(w - 24), f(h - 10), f(w - 26), f(h - 3),
        f(w - 34), f(h - 3), f(34), f(h - 3), f(26), f(h - 3), f(24), f(h - 10))
    a.add('<path class="o" d="%s" fill="%s"/>' % (body, a.lin(WHITE, 0, 0, 1, 0)))
    clip = a.clip('<path d="%s"/>' % body)
    stripes = " ".join("M%s,0 L%s,0 L%s,%s L%s,%s Z" % (f(x), f(x + 11), f(cx + (x + 11 - cx) * 0.72), f(h),
                                                        f(cx + (x - cx) * 0.72), f(h)) for x in frange(-6, w, 24))
    a.add('<path d="%s" fill="%s" clip-path="%s"/>' % (stripes, a.lin(MINT), clip))
    a.add('<path d="M0,%s L%s,%s L%s,%s L0,%s Z" fill="%s" opacity="0.18" clip-path="%s"/>'
          % (f(h - 30), f(w), f(h - 30), f(w), f(h), f(h), MINT[1], clip))
    # the rolled rim
    a.add('<path class="o" d="M%s,%s A%s,%s 0 0 0 %s,%s" fill="none" style="stroke-width:7;stroke:%s"/>'
          % (f(cx - rx + 1), f(rim_y + 1), f(rx), f(ry), f(cx + rx - 1), f(rim_y + 1), "#5B3A55"))
    a.add('<path d="M%s,%s A%s,%s 0 0 0 %s,%s" fill="none" stroke="#fff" stroke-width="3.6" stroke-linecap="round"/>'
          % (f(cx - rx + 1), f(rim_y + 1), f(rx), f(ry), f(cx + rx - 1), f(rim_y + 1)))
    a.hl(34, 80, 6, 28, 14, 0.5)
    return a


# ---------------------------------------------------------------- plates

def scallop_ellipse(cx, cy, rx, ry, n, depth):
    out = []
    for i in range(n):
        t0, t1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        tm = (t0 + t1) / 2
        p0 = (cx + rx * math.cos(t0), cy + ry * math.sin(t0))
        p1 = (cx + rx * math.cos(t1), cy + ry * math.sin(t1))
        c = (cx + (rx + depth) * math.cos(tm) * 1.02, cy + (ry + depth * ry / rx) * math.sin(tm) * 1.06)
        if i == 0:
            out.append("M%s,%s" % (f(p0[0]), f(p0[1])))
        out.append("Q%s,%s %s,%s" % (f(c[0]), f(c[1]), f(p1[0]), f(p1[1])))
    return " ".join(out) + " Z"


def plate(w, h, col, well=WHITE, scallops=0, dotted=None, deep=False):
    a = Art(w, h)
    cx = w / 2
    rx = w / 2 - 3.5
    ry = (h - 14) / 2 if not deep else h * 0.3
    cy = ry + 3.5
    if deep:
        body = "M%s,%s A%s,%s 0 0 0 %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy), f(cx + rx - 2), f(h * 0.7), f(cx + rx * 0.6), f(h - 3),
            f(cx), f(h - 3), f(cx - rx * 0.6), f(h - 3), f(cx - rx + 2), f(h * 0.7), f(cx - rx), f(cy))
        a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(cy), f(rx), f(ry), a.lin((col[1], darker(col[1], 0.15)))))
        a.add('<path class="o" d="%s" fill="%s"/>' % (body, a.lin(col, 0, 0, 0.3, 1)))
        clip = a.clip('<path d="%s"/>' % body)
        a.add('<path d="M0,%s C%s,%s %s,%s %s,%s" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" '
              'stroke-dasharray="0.1 14" clip-path="%s"/>' % (f(h * 0.66), f(w * 0.3), f(h * 0.8), f(w * 0.7), f(h * 0.8), f(w), f(h * 0.66), clip))
        a.add('<path class="d" d="M%s,%s A%s,%s 0 0 0 %s,%s" opacity="0.5"/>' % (
            f(cx - rx + 8), f(cy + 3), f(rx - 8), f(ry - 4), f(cx + rx - 8), f(cy + 3)))
        a.hl(cx - rx * 0.62, h * 0.68, 16, 6, 28, 0.45)
        return a
    under = "M%s,%s A%s,%s 0 0 0 %s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z" % (
        f(cx - rx * 0.98), f(cy), f(rx * 0.98), f(ry), f(cx + rx * 0.98), f(cy),
        f(cx + rx * 0.98), f(cy + 6), f(rx * 0.98), f(ry), f(cx - rx * 0.98), f(cy + 6))
    a.add('<path class="o" d="%s" fill="%s"/>' % (under, a.lin((col[1], darker(col[1], 0.2)))))
    if scallops:
        top = scallop_ellipse(cx, cy, rx - 4, ry - 3, scallops, 5)
        a.add('<path class="o" d="%s" fill="%s"/>' % (top, a.lin(col)))
    else:
        top = None
        a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(cy), f(rx), f(ry), a.lin(col)))
    clip = a.clip(('<path d="%s"/>' % top) if top else '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f(cx), f(cy), f(rx), f(ry)))
    if dotted:
        for i in range(18):
            t = 2 * math.pi * i / 18
            a.add('<circle cx="%s" cy="%s" r="3.2" fill="%s" clip-path="%s"/>' % (
                f(cx + rx * 0.86 * math.cos(t)), f(cy + ry * 0.8 * math.sin(t)), dotted, clip))
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(cy + 1), f(rx * 0.7), f(ry * 0.62), a.lin(well)))
    a.add('<ellipse class="d" cx="%s" cy="%s" rx="%s" ry="%s" opacity="0.35"/>' % (f(cx), f(cy + 2), f(rx * 0.6), f(ry * 0.48)))
    a.hl(cx - rx * 0.55, cy - ry * 0.55, rx * 0.2, ry * 0.16, -8, 0.5)
    return a


# ---------------------------------------------------------------- cakes

def drip_edge(cx, cy, rx, ry, depth, lengths):
    """Path of icing over a cake's top: the top ellipse and a dripping band down its front."""
    n = len(lengths)
    pts_ = []
    for i in range(n + 1):
        x = cx + rx - 2 * rx * i / n
        t = (x - cx) / rx
        pts_.append((x, cy + ry * math.sqrt(max(0.0, 1 - t * t)) + depth))
    d = "M%s,%s A%s,%s 0 0 1 %s,%s L%s,%s " % (f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy), f(cx + rx), f(pts_[0][1] - 4))
    for i in range(n):
        (x0, y0), (x1, y1) = pts_[i], pts_[i + 1]
        L = lengths[i]
        d += "C%s,%s %s,%s %s,%s " % (f(x0 - 1), f(y0 + L), f(x1 + 1), f(y1 + L), f(x1), f(y1))
    return d + "L%s,%s Z" % (f(cx - rx), f(cy))


def cake(w, h, body_col, icing_col, top_ry=20, layers=None, decor="dots", seed=1):
    a = Art(w, h)
    cx, rx = w / 2, w / 2 - 8
    top_cy = top_ry + 6
    plate_cy = h - 18   # the board's lowest point is plate_cy + 16: 2 pt up, so its 2.5 pt outline shows whole
    bottom_cy = plate_cy - 6
    # cake stand plate
    a.add('<path class="o" d="M%s,%s A%s,12 0 0 0 %s,%s L%s,%s A%s,12 0 0 1 %s,%s Z" fill="%s"/>' % (
        f(4), f(plate_cy), f(w / 2 - 4), f(w - 4), f(plate_cy), f(w - 4), f(plate_cy + 4), f(w / 2 - 4), f(4), f(plate_cy + 4),
        a.lin((WHITE[1], darker(WHITE[1], 0.2)))))
    a.add('<ellipse class="o" cx="%s" cy="%s" rx="%s" ry="12" fill="%s"/>' % (f(cx), f(plate_cy), f(w / 2 - 4), a.lin(WHITE)))
    side = "M%s,%s L%s,%s A%s,%s 0 0 0 %s,%s L%s,%s Z" % (
        f(cx - rx), f(top_cy), f(cx - rx), f(bottom_cy), f(rx), f(top_ry * 0.8), f(cx + rx), f(bottom_cy), f(cx + rx), f(top_cy))
    a.add('<path class="o" d="%s" fill="%s"/>' % (side, a.lin(body_col, 0, 0, 1, 0)))
    clip = a.clip('<path d="%s"/>' % side)
    if layers:
        for y, colour in layers:
            a.add('<path d="M%s,%s A%s,%s 0 0 0 %s,%s" fill="none" stroke="%s" stroke-width="7" clip-path="%s"/>' % (
                f(cx - rx - 2), f(y), f(rx), f(top_ry * 0.85), f(cx + rx + 2), f(y), colour, clip))
    if decor == "dots":
        for i in range(9):
            x = cx - rx + rx * 2 * (i + 0.5) / 9
            t = (x - cx) / rx
            y = bottom_cy - 18 + top_ry * 0.8 * math.sqrt(1 - t * t)
            a.add('<circle cx="%s" cy="%s" r="4" fill="#fff" opacity="0.9" clip-path="%s"/>' % (f(x), f(y), clip))
    elif decor == "sprinkles":
        sprinkles(a, clip, (cx - rx, top_cy + 24, cx + rx, bottom_cy + top_ry * 0.6), 34, seed, 6, 2.4)
    elif decor == "hearts":
        for i in range(5):
            x = cx - rx + rx * 2 * (i + 0.5) / 5
            t = (x - cx) / rx
            y = bottom_cy - 22 + top_ry * 0.8 * math.sqrt(1 - t * t)
            a.add('<path d="%s" fill="%s" clip-path="%s"/>' % (heart(x, y, 6), STRAW[0], clip))
    # the shading of the round side
    a.add('<path d="M%s,0 L%s,0 L%s,%s L%s,%s Z" fill="%s" opacity="0.22" clip-path="%s"/>' % (
        f(cx + rx * 0.55), f(w), f(w), f(h), f(cx + rx * 0.55), f(h), darker(body_col[1], 0.3), clip))
    a.add('<path d="M%s,%s L%s,%s" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.4"/>' % (
        f(cx - rx * 0.78), f(top_cy + 34), f(cx - rx * 0.78), f(bottom_cy - 4)))
    rnd = random.Random(seed)
    lengths = [rnd.choice([6, 9, 16, 22, 12]) for _ in range(9)]
    icing = drip_edge(cx, top_cy, rx + 1, top_ry, 6, lengths)
    a.add('<path class="o" d="%s" fill="%s"/>' % (icing, a.lin(icing_col)))
    a.add('<ellipse class="d" cx="%s" cy="%s" rx="%s" ry="%s" opacity="0.3"/>' % (f(cx), f(top_cy + 1), f(rx - 8), f(top_ry - 5)))
    a.hl(cx - rx * 0.6, top_cy - top_ry * 0.35, 12, 4, -12, 0.5)
    return a


def cherry(a, x, y, r=7):
    a.add('<path class="d" d="M%s,%s C%s,%s %s,%s %s,%s"/>' % (f(x), f(y - r * 0.6), f(x + 2), f(y - r * 1.6), f(x + 5), f(y - r * 2), f(x + 8), f(y - r * 2.3)))
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r), a.rad(RED)))
    a.add('<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="0.55"/>' % (f(x - r * 0.35), f(y - r * 0.35), f(r * 0.3)))


PINK_GLASS = ("#FFF0F5", "#FFB8CF")
LILAC_GLASS = ("#F5F0FF", "#C9B6FF")


def base(n):
    if n == 1:
        return cone(103, 176, 26, WAFFLE, WAFFLE[1], ("#F2CB8A", WAFFLE[0]))
    if n == 2:
        return cone(118, 170, 28, WAFFLE, WAFFLE[1], ("#F2CB8A", WAFFLE[0]), dipped=True, seed=4)
    if n == 3:
        return waffle_basket(110, 118)
    if n == 4:
        return cone(88, 160, 24, CHOC, mix(CHOC[0], "#FFFFFF", 0.25), ("#F2CB8A", WAFFLE[0]))
    if n == 5:
        return footed_bowl(180, 183, 32, 17, 118, GLASS, (SKY[0], SKY[1]), band=(34, 44, mix(STRAW[0], "#FFFFFF", 0.2)))
    if n == 6:
        return footed_bowl(185, 188, 36, 18, 140, STRAW, (STRAW[1], darker(STRAW[1], 0.15)), stem_w=14, foot_rx=60, dotted="#FFFFFF")
    if n == 7:
        return paper_cup(142, 161)
    if n == 8:
        return footed_bowl(157, 180, 34, 14, 116, LILAC_GLASS, (GRAPE[0], GRAPE[1]), band=(30, 38, mix(LEMON[0], "#FFFFFF", 0.2)))
    if n == 9:
        return plate(265, 94, STRAW)
    if n == 10:
        return plate(232, 103, MINT, scallops=22)
    if n == 11:
        return plate(202, 110, LEMON, deep=True)
    if n == 12:
        return plate(242, 95, GRAPE, dotted="#FFFFFF")
    if n == 13:
        return cake(149, 142, STRAW, WHITE, 19, decor="dots", seed=2)
    if n == 14:
        a = cake(151, 148, ("#A8744F", CHOC[0]), CHOC, 20, decor="sprinkles", seed=5)
        cherry(a, 20, 24)
        cherry(a, 130, 26)
        return a
    if n == 15:
        return cake(160, 157, CREAM, STRAW, 21, layers=[(70, STRAW[0]), (100, STRAW[0])], decor="none", seed=7)
    if n == 16:
        return cake(160, 157, MINT, WHITE, 21, decor="hearts", seed=9)
    raise ValueError(n)


NAMES = {1: "waffle cone", 2: "chocolate-dipped waffle cone", 3: "waffle basket", 4: "chocolate cone",
         5: "sky glass coupe", 6: "pink dotted bowl", 7: "striped paper cup", 8: "lilac goblet",
         9: "strawberry plate", 10: "scalloped mint plate", 11: "lemon dish", 12: "dotted grape plate",
         13: "strawberry cake", 14: "chocolate cake with cherries", 15: "layered vanilla cake", 16: "mint heart cake"}
