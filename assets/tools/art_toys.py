"""The twelve toys "toy_1" to "toy_12", each at its catalogue size."""
from artlib import Art, f, CREAM, GRAPE, LEMON, MINT, RED, SKY, STRAW, WAFFLE, WHITE

ORANGE = ("#FFB25B", "#F08A2C")


def eye(a, x, y, r=1.9):
    a.add('<circle cx="%s" cy="%s" r="%s" fill="#5B3A55"/><circle cx="%s" cy="%s" r="%s" fill="#fff"/>'
          % (f(x), f(y), f(r), f(x - r * 0.35), f(y - r * 0.35), f(r * 0.38)))


def wheel(a, x, y, r):
    a.add('<circle class="o" cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r), a.lin(("#7A6070", "#4A3044"))))
    a.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r * 0.42), "#E9E4F0"))


def toy(n):
    return TOYS[n][1]()


def duck():
    a = Art(49, 54, 2.0, 1.2)
    a.add('<path class="o" d="M6,34 C4,26 12,24 18,28 C22,30 30,28 36,26 C44,24 47,32 45,40 C43,49 34,52 24,52 C12,52 7,44 6,34 Z" fill="%s"/>' % a.lin(LEMON))
    a.add('<circle class="o" cx="20" cy="18" r="13" fill="%s"/>' % a.lin(LEMON))
    a.add('<path class="o" d="M31,18 C37,16 42,18 42,21 C42,24 36,25 31,23 Z" fill="%s"/>' % a.lin(ORANGE))
    a.add('<path class="d" d="M22,38 C26,44 34,44 38,38"/>')
    eye(a, 24, 15)
    a.add('<circle cx="27" cy="23" r="2.2" fill="%s" opacity="0.8"/>' % STRAW[0])
    a.hl(15, 11, 5, 3, -35, 0.55)
    return a


def dolphin():
    a = Art(70, 43, 2.0, 1.2)
    a.add('<path class="o" d="M30,9 C33,3 38,2 40,3 C38,6 37,9 38,12 Z" fill="%s"/>' % a.lin(SKY))
    body = ("M4,26 C6,16 22,9 38,10 C50,10 58,16 62,10 C63,8 67,8 67,11 C66,16 64,19 60,22 C63,25 66,30 64,33 "
            "C62,34 59,30 56,27 C50,32 38,36 26,35 C18,35 12,33 9,31 C6,31 3,29 4,26 Z")
    a.add('<path class="o" d="%s" fill="%s"/>' % (body, a.lin(SKY)))
    a.add('<path d="M9,30 C20,33 36,33 48,28 C40,35 22,37 9,31 Z" fill="#fff" opacity="0.8"/>')
    a.add('<path class="o" d="M30,32 C30,38 34,40 38,40 C36,37 36,34 37,31 Z" fill="%s"/>' % a.lin(SKY))
    a.add('<path class="d" d="M5,27 C8,28 11,28 13,27"/>')
    eye(a, 15, 20)
    a.hl(24, 15, 8, 2.5, -10, 0.55)
    return a


def ball():
    a = Art(40, 41, 2.0, 1.2)
    a.add('<circle cx="20" cy="20.5" r="17.5" fill="#fff"/>')
    clip = a.clip('<circle cx="20" cy="20.5" r="17.5"/>')
    for d, c in [("M20,20.5 L20,0 C30,2 38,10 40,18 Z", RED[0]), ("M20,20.5 L40,26 C38,34 32,40 24,41 Z", SKY[0]),
                 ("M20,20.5 L14,41 C6,38 1,30 0,24 Z", LEMON[0]), ("M20,20.5 L0,16 C2,8 8,2 14,0 Z", MINT[0])]:
        a.add('<path d="%s" fill="%s" clip-path="%s"/>' % (d, c, clip))
    a.add('<circle class="o" cx="20" cy="20.5" r="17.5" fill="%s" fill-opacity="0.25"/>' % a.rad(("#FFFFFF", "#B09AB0"), 0.35, 0.3, 0.9))
    a.add('<circle class="o" cx="20" cy="20.5" r="3.2" fill="#fff" style="stroke-width:1.2"/>')
    a.hl(12, 11, 5, 3, -40, 0.6)
    return a


def bear():
    a = Art(44, 53, 2.0, 1.2)
    body = a.lin(WAFFLE)
    for x in (9, 35):
        a.add('<circle class="o" cx="%s" cy="9" r="6.5" fill="%s"/><circle cx="%s" cy="9" r="3" fill="%s"/>' % (x, body, x, STRAW[0]))
    a.add('<path class="o" d="M9,36 C9,28 35,28 35,36 L36,44 C37,50 30,51 22,51 C14,51 7,50 8,44 Z" fill="%s"/>' % body)
    a.add('<ellipse cx="22" cy="42" rx="7" ry="6" fill="%s"/>' % CREAM[0])
    for x in (6, 38):
        a.add('<ellipse class="o" cx="%s" cy="38" rx="4.5" ry="6" fill="%s"/>' % (x, body))
    a.add('<circle class="o" cx="22" cy="19" r="14" fill="%s"/>' % body)
    a.add('<ellipse class="o" cx="22" cy="24" rx="7" ry="5" fill="%s" style="stroke-width:1.2"/>' % a.lin(CREAM))
    a.add('<ellipse cx="22" cy="21.8" rx="2.6" ry="1.8" fill="#5B3A55"/><path class="d" d="M20,26 Q22,28 24,26"/>')
    eye(a, 16.5, 16.5)
    eye(a, 27.5, 16.5)
    a.add('<circle cx="12" cy="23" r="2" fill="%s" opacity="0.7"/><circle cx="32" cy="23" r="2" fill="%s" opacity="0.7"/>' % (STRAW[0], STRAW[0]))
    a.hl(15, 10, 5, 2.5, -30, 0.5)
    return a


def helicopter():
    a = Art(50, 37, 2.0, 1.2)
    a.add('<path class="d" d="M14,31 L14,35 M30,31 L30,35"/><path class="o" d="M6,35 L38,35" style="stroke-width:2.6"/>')
    a.add('<path class="o" d="M30,18 L44.5,14 L45.5,20 L32,26 Z" fill="%s"/>' % a.lin(STRAW))
    a.add('<circle class="o" cx="44.5" cy="15" r="3.5" fill="%s"/>' % a.lin(LEMON))
    a.add('<path class="o" d="M4,21 C4,12 12,9 20,9 C30,9 35,14 35,21 C35,28 30,31 20,31 C10,31 4,28 4,21 Z" fill="%s"/>' % a.lin(STRAW))
    a.add('<path class="o" d="M7,19 C7,14 11,12 16,12 L18,12 L18,21 L7,21 Z" fill="%s" style="stroke-width:1.4"/>' % a.lin(("#E6F6FF", SKY[0])))
    a.add('<path class="d" d="M20,9 L20,5"/><path class="o" d="M5,4 L36,4" style="stroke-width:2.8"/>')
    a.add('<path d="M5,4 L36,4" stroke="%s" stroke-width="1.2" stroke-linecap="round"/>' % LEMON[0])
    a.hl(12, 14, 3, 1.5, -30, 0.7)
    return a


def boat():
    a = Art(58, 32, 2.0, 1.2)
    a.add('<path class="d" d="M28,3 L28,17"/><path class="o" d="M29,4 L40,8 L29,12 Z" fill="%s" style="stroke-width:1.4"/>' % LEMON[0])
    a.add('<rect class="o" x="18" y="12" width="18" height="9" rx="3" fill="%s"/>' % a.lin(WHITE))
    a.add('<circle cx="23" cy="16.5" r="2" fill="%s"/><circle cx="30" cy="16.5" r="2" fill="%s"/>' % (SKY[0], SKY[0]))
    a.add('<path class="o" d="M3,19 L55,19 C54,26 48,29 40,29 L16,29 C9,29 4,26 3,19 Z" fill="%s"/>' % a.lin(RED))
    a.add('<path d="M6,23 L52,23" stroke="#fff" stroke-width="2.2" opacity="0.9"/>')
    a.hl(12, 21, 4, 1.2, 0, 0.6)
    return a


def truck():
    a = Art(55, 36, 2.0, 1.2)
    a.add('<path class="o" d="M3,10 L33,10 L33,27 L3,27 Z" fill="%s"/>' % a.lin(MINT))
    a.add('<path d="M6,14 L30,14 M6,19 L30,19" stroke="#fff" stroke-width="1.6" opacity="0.7"/>')
    a.add('<path class="o" d="M33,13 L44,13 C47,13 49,16 51,20 L52,27 L33,27 Z" fill="%s"/>' % a.lin(LEMON))
    a.add('<path class="o" d="M37,16 L43,16 C45,16 46,18 47,21 L37,21 Z" fill="%s" style="stroke-width:1.3"/>' % a.lin(("#E6F6FF", SKY[0])))
    wheel(a, 13, 28, 5.5)
    wheel(a, 42, 28, 5.5)
    a.hl(9, 13, 4, 1.3, 0, 0.6)
    return a


def lift():
    a = Art(52, 50, 2.0, 1.2)
    a.add('<path d="M1,8 L51,3" stroke="#5B3A55" stroke-width="2.4" stroke-linecap="round"/>')
    a.add('<path class="d" d="M26,5.5 L26,15"/><circle class="o" cx="26" cy="6" r="3" fill="%s" style="stroke-width:1.4"/>' % a.lin(LEMON))
    a.add('<path class="o" d="M10,18 Q10,14 14,14 L38,14 Q42,14 42,18 L44,42 Q44,47 39,47 L13,47 Q8,47 8,42 Z" fill="%s"/>' % a.lin(GRAPE))
    a.add('<rect class="o" x="13" y="19" width="11" height="12" rx="2.5" fill="%s" style="stroke-width:1.3"/>'
          '<rect class="o" x="28" y="19" width="11" height="12" rx="2.5" fill="%s" style="stroke-width:1.3"/>'
          % (a.lin(("#E6F6FF", SKY[0])), a.lin(("#E6F6FF", SKY[0]))))
    a.add('<path d="M9,38 L43,38" stroke="#fff" stroke-width="2.4" opacity="0.8"/>')
    a.hl(15, 21, 2, 3, 0, 0.7)
    return a


def motorbike():
    a = Art(40, 39, 2.0, 1.2)
    wheel(a, 9, 30, 6.5)
    wheel(a, 31, 30, 6.5)
    a.add('<path class="o" d="M9,30 L15,19 L27,19 L31,30" fill="none" style="stroke-width:2.2"/>')
    a.add('<path class="o" d="M11,20 C11,15 16,13 22,14 L30,16 C31,20 28,23 22,23 L14,23 C12,23 11,22 11,20 Z" fill="%s"/>' % a.lin(RED))
    a.add('<path class="o" d="M27,16 L30,6 L35,6" fill="none"/><circle class="o" cx="32" cy="12" r="3" fill="%s" style="stroke-width:1.4"/>' % LEMON[0])
    a.add('<path class="o" d="M8,14 C8,11 15,11 17,13 L16,16 L9,16 Z" fill="%s" style="stroke-width:1.4"/>' % a.lin(("#7A6070", "#4A3044")))
    a.hl(16, 16, 3, 1.2, -10, 0.6)
    return a


def car():
    a = Art(45, 35, 2.0, 1.2)
    a.add('<path class="o" d="M11,15 C13,7 17,5 23,5 C29,5 33,8 35,15 Z" fill="%s"/>' % a.lin(SKY))
    a.add('<path class="o" d="M15,14 C16,10 18,8 22,8 L22,14 Z M25,8 C29,8 31,10 32,14 L25,14 Z" fill="%s" style="stroke-width:1.3"/>' % a.lin(("#FFFFFF", "#D6EEFF")))
    a.add('<path class="o" d="M3,24 C3,17 6,14 12,14 L35,14 C40,14 43,18 43,24 C43,27 41,28 38,28 L7,28 C4,28 3,27 3,24 Z" fill="%s"/>' % a.lin(SKY))
    a.add('<circle cx="40" cy="19" r="1.8" fill="%s"/>' % LEMON[0])
    wheel(a, 12, 28, 5)
    wheel(a, 34, 28, 5)
    a.hl(10, 17, 4, 1.3, 0, 0.6)
    return a


def windmill():
    a = Art(40, 60, 2.0, 1.2)
    a.add('<path d="M20,22 L20,57" stroke="#5B3A55" stroke-width="5" stroke-linecap="round"/>'
          '<path d="M20,22 L20,57" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>' % WAFFLE[0])
    blades = [("M20,20 C14,16 14,6 20,3 C22,8 22,15 20,20 Z", STRAW), ("M20,20 C24,14 34,14 37,20 C32,22 25,22 20,20 Z", SKY),
              ("M20,20 C26,24 26,34 20,37 C18,32 18,25 20,20 Z", LEMON), ("M20,20 C16,26 6,26 3,20 C8,18 15,18 20,20 Z", MINT)]
    g = "".join('<path class="o" d="%s" fill="%s"/>' % (d, a.lin(c)) for d, c in blades)
    a.add('<g transform="rotate(20 20 20)">%s</g>' % g)
    a.add('<circle class="o" cx="20" cy="20" r="3" fill="%s" style="stroke-width:1.4"/>' % LEMON[0])
    a.hl(15, 8, 2, 3.5, 20, 0.55)
    return a


def horse():
    a = Art(50, 39, 2.0, 1.2)
    a.add('<path class="o" d="M3,31 C14,38 36,38 47,31" fill="none" style="stroke-width:3.4"/>')
    a.add('<path d="M3,31 C14,38 36,38 47,31" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % RED[0])
    a.add('<path class="d" d="M14,26 L12,33 M20,27 L20,35 M32,27 L32,35 M38,26 L39,33" style="stroke-width:2.4"/>')
    a.add('<path class="o" d="M8,17 C7,13 10,10 14,12 C20,14 30,14 35,12 L38,18 C38,26 32,28 22,28 C14,28 9,24 8,17 Z" fill="%s"/>' % a.lin(WHITE))
    a.add('<path class="o" d="M8,15 C4,16 2,22 4,25 C6,22 7,20 9,19 Z" fill="%s"/>' % a.lin(STRAW))
    a.add('<path class="o" d="M33,14 C33,8 36,4 41,4 C45,4 48,8 48,12 C48,15 45,15 43,14 L39,18 Z" fill="%s"/>' % a.lin(WHITE))
    a.add('<path class="o" d="M36,6 C33,8 32,12 33,15 L36,10 Z" fill="%s"/>' % a.lin(STRAW))
    a.add('<path class="o" d="M39,4.7 L40,1.5 L42,4.7 Z" fill="%s" style="stroke-width:1.2"/>' % WHITE[1])
    a.add('<path class="o" d="M16,13 L29,13 L28,19 L17,19 Z" fill="%s" style="stroke-width:1.3"/>' % a.lin(SKY))
    eye(a, 42, 8, 1.5)
    a.hl(16, 17, 4, 1.4, 0, 0.6)
    return a


TOYS = {1: ("duck", duck, (49, 54)), 2: ("dolphin", dolphin, (70, 43)), 3: ("ball", ball, (40, 41)),
        4: ("bear", bear, (44, 53)), 5: ("helicopter", helicopter, (50, 37)), 6: ("boat", boat, (58, 32)),
        7: ("truck", truck, (55, 36)), 8: ("lift", lift, (52, 50)), 9: ("motorbike", motorbike, (40, 39)),
        10: ("car", car, (45, 35)), 11: ("windmill", windmill, (40, 60)), 12: ("horse", horse, (50, 39))}
