"""Small drawing kit shared by the workshop art generators.

An Art is one picture: a size in points, gradient and clip definitions, and body elements.
Outlines use the CSS class "o" (deep plum, round joins) and detail lines the class "d", so a
picture embedded at another scale (a picker icon made from an item) keeps its outline width:
the file's style sheet sets the widths, divided by the embedding scale.
"""
import math
import os

PLUM = "#5B3A55"

# palette: (light, dark)
STRAW = ("#FF8FB1", "#E0648A")
MINT = ("#8FE3C8", "#4FBF9C")
VANILLA = ("#FFF8E2", "#FFF1C9")
CREAM = ("#FFF1C9", "#F3DA9C")
CHOC = ("#8B5A3C", "#6A3F28")
WAFFLE = ("#E8B56A", "#C98C3A")
SKY = ("#9ED8FF", "#5AAEE8")
LEMON = ("#FFE066", "#F2B705")
GRAPE = ("#B79CFF", "#8C6CE8")
RED = ("#F2545B", "#CF3B46")
WHITE = ("#FFFFFF", "#EFE7F1")
WOOD = ("#D9A066", "#B87A42")
GLASS = ("#EAF7FF", "#9ED8FF")

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

_ids = [0]


def uid(prefix="g"):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def mix(c1, c2, t):
    """Blend two #RRGGBB colours, t = 0 gives c1."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, t=0.18):
    return mix(c, "#3A1F36", t)


def f(v):
    """Short number text."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def bumps(x0, x1, y, n, depth, down=True):
    """Path pieces of n cubic scallops from (x0, y) to (x1, y), bulging by depth."""
    out = []
    step = (x1 - x0) / n
    d = depth if down else -depth
    for i in range(n):
        a = x0 + step * i
        b = a + step
        out.append("C%s,%s %s,%s %s,%s" % (f(a), f(y + d), f(b), f(y + d), f(b), f(y)))
    return " ".join(out)


class Art:
    def __init__(self, w, h, ow=2.5, dw=1.5):
        self.w, self.h, self.ow, self.dw = w, h, ow, dw
        self.defs = []
        self.body = []

    # definitions
    def lin(self, c, x1=0, y1=0, x2=0, y2=1, stops=None):
        gid = uid()
        stops = stops or [(0, c[0]), (1, c[1])]
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), col) for o, col in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), s))
        return "url(#%s)" % gid

    def rad(self, c, cx=0.35, cy=0.3, r=0.85):
        gid = uid()
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"><stop offset="0" stop-color="%s"/>'
                         '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, f(cx), f(cy), f(r), c[0], c[1]))
        return "url(#%s)" % gid

    def clip(self, *shapes):
        cid = uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, "".join(shapes)))
        return "url(#%s)" % cid

    # body
    def add(self, *parts):
        self.body.extend(parts)
        return self

    def hl(self, cx, cy, rx, ry, rot=-30, op=0.45):
        """The white highlight of the upper left."""
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)" fill="#fff" opacity="%s"/>'
                         % (f(cx), f(cy), f(rx), f(ry), f(rot), f(cx), f(cy), f(op)))
        return self

    def place(self, other, x=0, y=0, k=1.0, flip=False):
        """Embed another Art with its top-left corner at (x, y), scaled by k."""
        self.defs.extend(other.defs)
        t = "translate(%s %s) scale(%s)" % (f(x), f(y), f(k))
        if flip:
            t = "translate(%s %s) scale(%s %s)" % (f(x + other.w * k), f(y), f(-k), f(k))
        self.body.append('<g transform="%s">%s</g>' % (t, "".join(other.body)))
        return self

    def svg(self):
        style = ('.o{stroke:%s;stroke-width:%s;stroke-linejoin:round;stroke-linecap:round}'
                 '.d{fill:none;stroke:%s;stroke-width:%s;stroke-linejoin:round;stroke-linecap:round}'
                 % (PLUM, f(self.ow), PLUM, f(self.dw)))
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
                '<defs><style>%s</style>\n%s\n</defs>\n%s\n</svg>\n'
                % (f(self.w), f(self.h), f(self.w), f(self.h), style, "\n".join(self.defs), "\n".join(self.body)))


def fit(art, size, box, ow=2.5, dw=1.5, dy=0.0, kmax=2.2, flip=False):
    """A size x size picture with art scaled to fit a box x box square at its centre."""
    sw, sh = (size, size) if not isinstance(size, tuple) else size
    bw, bh = (box, box) if not isinstance(box, tuple) else box
    k = min(bw / art.w, bh / art.h, kmax)
    out = Art(sw, sh, ow / k, dw / k)
    out.place(art, (sw - art.w * k) / 2, (sh - art.h * k) / 2 + dy, k, flip)
    return out


WRITTEN = []


def save(art, rel):
    """Write assets/<rel>.svg."""
    path = os.path.join(ASSETS, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(art.svg())
    WRITTEN.append((rel, art.w, art.h))


def star(cx, cy, r1, r2, n=5, rot=-90):
    p = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + 180.0 * i / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


def round_poly(points, r):
    """Path of a closed polygon with rounded corners (quadratic corners of radius about r)."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        def toward(a, b, d):
            dx, dy = b[0] - a[0], b[1] - a[1]
            L = math.hypot(dx, dy) or 1
            d = min(d, L / 2)
            return (a[0] + dx * d / L, a[1] + dy * d / L)
        a = toward(p1, p0, r)
        b = toward(p1, p2, r)
        out.append(("M" if i == 0 else "L") + "%s,%s Q%s,%s %s,%s" % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return " ".join(out) + " Z"


def heart(cx, cy, s):
    """Heart path of width about 2s centred at (cx, cy)."""
    return ("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy + s * 0.9),
        f(cx - s * 0.5), f(cy + s * 0.5), f(cx - s), f(cy + s * 0.1), f(cx - s), f(cy - s * 0.3),
        f(cx - s), f(cy - s * 0.9), f(cx - s * 0.2), f(cy - s * 1.0), f(cx), f(cy - s * 0.45),
        f(cx + s * 0.2), f(cy - s * 1.0), f(cx + s), f(cy - s * 0.9), f(cx + s), f(cy - s * 0.3),
        f(cx + s), f(cy + s * 0.1), f(cx + s * 0.5), f(cy + s * 0.5), f(cx), f(cy + s * 0.9)))
