"""The workshop's backgrounds: the parlour wall (560 x 570, centred on the canvas, so the
320 x 480 canvas is the part from x 120 to 440 and y 45 to 525) and the table (360 x 186)."""
import random

from art_bases import scallop_ellipse
from artlib import Art, f, pts, mix, darker, round_poly, heart, bumps, GRAPE, LEMON, MINT, SKY, STRAW, WOOD

PALE_PINK = "#FFE8EF"
PALE_CREAM = "#FFF6E6"
PALE_MINT = "#D8F5EA"


def background():
    a = Art(560, 570, 2.5, 1.5)
    a.add('<rect width="560" height="570" fill="%s"/>' % a.lin((PALE_CREAM, "#FFEFE4")))
    stripes = " ".join("M%d,0 h16 v570 h-16 Z" % x for x in range(8, 560, 40))
    a.add('<path d="%s" fill="%s" opacity="0.75"/>' % (stripes, PALE_PINK))
    # faint hearts and dots on the wallpaper
    rnd = random.Random(8)
    deco = []
    for row, y in enumerate(range(150, 430, 46)):
        for x in range(28 + (row % 2) * 20, 560, 40):
            if rnd.random() < 0.5:
                deco.append('<path d="%s"/>' % heart(x, y, 4))
            else:
                deco.append('<circle cx="%s" cy="%s" r="2.4"/>' % (f(x), f(y)))
    a.add('<g fill="#FFFFFF" opacity="0.7">%s</g>' % "".join(deco))
    # round windows at the far sides, seen on wide screens
    for cx in (46, 514):
        a.add('<circle class="o" cx="%d" cy="260" r="52" fill="%s" style="stroke-width:3;stroke:%s"/>' % (cx, a.lin(("#EAF7FF", "#C6E8FF")), mix("#5B3A55", "#FFFFFF", 0.45)))
        a.add('<path d="M%d,262 c6,-14 24,-14 28,-2 c10,-4 18,4 14,12 h-46 c-6,-2 -4,-10 4,-10 Z" fill="#fff" opacity="0.9"/>' % (cx - 28))
        a.add('<circle cx="%d" cy="260" r="46" fill="none" stroke="#fff" stroke-width="6" opacity="0.9"/>' % cx)
    # the wainscot below the table line
    a.add('<rect x="0" y="400" width="560" height="170" fill="%s"/>' % a.lin((PALE_MINT, "#C4EEDC")))
    a.add('<path d="%s" fill="none" stroke="#fff" stroke-width="3" opacity="0.7"/>' % " ".join(
        "M%d,430 v120" % x for x in range(20, 560, 36)))
    a.add('<rect x="0" y="394" width="560" height="12" rx="4" fill="#FFFFFF" opacity="0.95"/>')
    a.add('<path d="M0,406 h560" stroke="%s" stroke-width="2" opacity="0.4"/>' % mix("#5B3A55", "#FFFFFF", 0.4))
    # the awning along the top, its scallops in mint and white
    a.add('<rect x="0" y="0" width="560" height="76" fill="%s"/>' % PALE_MINT)
    a.add('<path d="%s" fill="#FFFFFF"/>' % " ".join("M%d,0 h20 v76 h-20 Z" % x for x in range(0, 560, 40)))
    scal = "M0,70 " + bumps(0, 560, 70, 14, 24) + " L560,60 L0,60 Z"
    a.add('<path d="%s" fill="%s"/>' % (scal, "#BDEFDD"))
    clip = a.clip('<path d="%s"/>' % scal)
    a.add('<path d="%s" fill="#FFFFFF" clip-path="%s"/>' % (" ".join("M%d,60 h20 v40 h-20 Z" % x for x in range(0, 560, 40)), clip))
    a.add('<path d="M0,70 %s" fill="none" stroke="%s" stroke-width="2.5" stroke-linejoin="round" opacity="0.45"/>' % (bumps(0, 560, 70, 14, 24), "#5B3A55"))
    a.add('<rect x="0" y="56" width="560" height="8" fill="#FFFFFF"/>')
    # bunting across the upper wall
    string = "M-10,196 C140,236 420,236 570,196"
    a.add('<path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.5"/>' % (string, "#5B3A55"))
    cols = [STRAW[0], LEMON[0], MINT[0], SKY[0], GRAPE[0]]
    for i in range(14):
        t = (i + 0.5) / 14
        x = (1 - t) ** 3 * -10 + 3 * (1 - t) ** 2 * t * 140 + 3 * (1 - t) * t * t * 420 + t ** 3 * 570
        y = (1 - t) ** 3 * 196 + 3 * (1 - t) ** 2 * t * 236 + 3 * (1 - t) * t * t * 236 + t ** 3 * 196
        a.add('<path d="M%s Z" fill="%s" opacity="0.7"/>' % (pts([(x - 13, y - 1), (x + 13, y - 1), (x, y + 24)]).replace(" ", " L"), cols[i % 5]))
    return a


def table():
    a = Art(360, 186, 2.5, 1.5)
    top = round_poly([(28, 8), (332, 8), (356, 166), (4, 166)], 12)
    a.add('<rect class="o" x="3" y="150" width="354" height="33" rx="12" fill="%s"/>' % a.lin((WOOD[1], darker(WOOD[1], 0.15))))
    a.add('<path class="o" d="%s" fill="%s"/>' % (top, a.lin(("#E8B884", WOOD[0]))))
    clip = a.clip('<path d="%s"/>' % top)
    planks = " ".join("M%s,8 L%s,166" % (f(28 + 304 * i / 6), f(4 + 352 * i / 6)) for i in range(1, 6))
    a.add('<path d="%s" stroke="%s" stroke-width="2" opacity="0.45" clip-path="%s"/>' % (planks, WOOD[1], clip))
    rnd = random.Random(4)
    grain = []
    for _ in range(14):
        x, y = rnd.uniform(30, 330), rnd.uniform(24, 150)
        grain.append("M%s,%s q10,-3 20,0" % (f(x), f(y)))
    a.add('<path d="%s" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round" opacity="0.35" clip-path="%s"/>' % (" ".join(grain), WOOD[1], clip))
    # a lace doily where the ice cream stands
    a.add('<path d="%s" fill="#FFFFFF" opacity="0.55"/>' % scallop_ellipse(180, 92, 124, 46, 30, 7))
    a.add('<ellipse cx="180" cy="92" rx="104" ry="36" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="2 6" stroke-linecap="round" opacity="0.8"/>' % STRAW[0])
    a.add('<path d="M30,16 L330,16" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.45"/>')
    a.add('<path d="M14,172 L346,172" stroke="#fff" stroke-width="2.5" stroke-linecap="round" opacity="0.25"/>')
    return a
