"""Writes the SVG sources of the workshop's pictures into assets/game/.

    python3 assets/tools/make_workshop_art.py && bash tools/render-assets.sh
"""
import sys

import artlib
from artlib import fit, save
import art_bases
import art_scoops
import art_toppings
import art_decor
import art_toys
import art_ui
import art_scene
from artlib import Art, CREAM

G = "game/"


def bases():
    for n in range(1, 17):
        art = art_bases.base(n)
        save(art, G + "cup_%d" % n)
        save(fit(art, 120, 100), G + "cup_menu_%d" % n)


def scoops():
    for n, flavour in art_scoops.FLAVOURS.items():
        art = art_scoops.scoop(flavour)
        save(art, G + "balls_%d" % n)
        save(fit(art, 120, 98), G + "balls_menu_%d" % n)
    save(art_scoops.mask(), G + "balls-mask_1")


def sauce_on_scoop(sauce):
    """A sauce shown on a plain cream scoop, clipped to it: the sauce's picker icon."""
    a = art_scoops.scoop((CREAM, "plain"))
    inner = Art(a.w, a.h)
    inner.place(sauce, (a.w - sauce.w) / 2, 2)
    a.defs.extend(inner.defs)
    clip = a.clip('<path d="%s"/>' % art_scoops.SCOOP)
    a.add('<g clip-path="%s">%s</g>' % (clip, "".join(inner.body)))
    a.add('<path class="o" d="%s" fill="none"/>' % art_scoops.SCOOP)
    return a


def toppings():
    for n in range(1, 5):
        s = art_toppings.sauce(n)
        save(s, G + "sauce_%d" % n)
        save(fit(sauce_on_scoop(s), 120, 98), G + "sauce_menu_%d" % n)
        for name, make in (("sprinkles", art_toppings.sprinkles), ("fruit", art_toppings.fruit),
                           ("cookie", art_toppings.cookie)):
            art = make(n)
            save(art, G + "%s_%d" % (name, n))
            save(fit(art, 120, 92, kmax=2.0), G + "%s_menu_%d" % (name, n))


def decorations():
    for n in range(1, 9):
        art = art_decor.candy_stick(n)
        save(art, G + "candy-stick_%d" % n)
        save(fit(art, 120, 92, kmax=1.7), G + "candy-stick_menu_%d" % n)
        art = art_decor.umbrella(n)
        save(art, G + "umbrella_%d" % n)
        save(fit(art, 120, 104), G + "umbrella_menu_%d" % n)
    for n in range(1, 13):
        art = art_toys.toy(n)
        save(art, G + "toy_%d" % n)
        save(fit(art, 120, 92, kmax=2.0), G + "toy_menu_%d" % n)


def nav(art, name, box=42):
    save(fit(art, 60, box, ow=1.5, dw=1.0, kmax=1.3), G + name)


def navigator_icons():
    nav(art_bases.base(1), "cup_navigator_1", 46)
    nav(art_bases.base(5), "cup_navigator_2", 44)
    nav(art_bases.base(9), "cup_navigator_3", 54)
    nav(art_bases.base(13), "cup_navigator_4", 44)
    nav(art_scoops.scoop(art_scoops.FLAVOURS[1]), "balls_navigator_1", 42)
    two = Art(160, 124)
    two.place(art_scoops.scoop(art_scoops.FLAVOURS[2]), 0, 0, 0.95)
    two.place(art_scoops.scoop(art_scoops.FLAVOURS[3]), 40, 18, 0.95)
    nav(two, "balls_navigator_2", 44)
    nav(sauce_on_scoop(art_toppings.sauce(1)), "sauce_navigator_1", 42)
    nav(art_toppings.sprinkles(1), "sprinkles_navigator_1", 40)
    nav(art_toppings.fruit(1), "fruits_navigator_1", 40)
    nav(art_toppings.cookie(1), "cookies_navigator_1", 38)
    nav(art_decor.candy_stick(1), "candy-stick_navigator_1", 40)
    nav(art_decor.umbrella(1), "umbrella_navigator_1", 48)
    nav(art_toys.toy(1), "toys_navigator_1", 40)


def interface():
    for name, (w, h, col, glyph) in art_ui.BUTTONS.items():
        for suffix, pressed in (("_11", False), ("_12", True)):
            save(art_ui.disc_button(w, h, col, glyph, pressed), G + name + suffix)
    for suffix, on in (("_11", False), ("_12", True)):
        save(art_ui.flip_toggle(on), G + "button_flip" + suffix)
        save(art_ui.pill_button(40, 57, art_ui.STRAW, art_ui.chevron(-1), on), G + "menu_back" + suffix)
        save(art_ui.pill_button(40, 57, art_ui.STRAW, art_ui.chevron(1), on), G + "menu_next" + suffix)
        save(art_ui.disc_button(44, 44, art_ui.RED, art_ui.g_cross, on), G + "menu_close" + suffix)
        save(art_ui.slot(120, 24, art_ui.SLOT_COL, on), G + "menu_icobg" + suffix)
        save(art_ui.slot(60, "disc", art_ui.SLOT_COL, on), G + "topmenu_icobg" + suffix)
    save(art_ui.topmenu_bar(), G + "topmenu_bg")
    save(art_ui.topmenu_arrow(-1), G + "topmenu_back_14")
    save(art_ui.topmenu_arrow(1), G + "topmenu_next_14")
    save(art_ui.menu_panel(), G + "menu_bg")
    save(art_scene.background(), G + "background")
    save(art_scene.table(), G + "background-table")
    save(art_ui.eat_shape(), G + "eat_shape")
    save(art_ui.colored_dot(art_ui.STRAW), G + "colored_dot_1")
    save(art_ui.colored_dot(art_ui.MINT), G + "colored_dot_2")


def main():
    bases()
    scoops()
    toppings()
    decorations()
    navigator_icons()
    interface()
    print("wrote %d SVG sources" % len(artlib.WRITTEN))


if __name__ == "__main__":
    sys.exit(main())
