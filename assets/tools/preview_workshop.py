"""Look-over sheet: every base with a scoop on it, at the workshop's positions, into one PNG.

    python3 assets/tools/preview_workshop.py OUT.png   (after tools/render-assets.sh)
"""
import base64
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "resources", "game")

BASES = [(1, 103, 176, 270), (2, 118, 170, 275), (3, 110, 118, 305), (4, 88, 160, 260),
         (5, 180, 183, 290), (6, 185, 188, 300), (7, 142, 161, 296), (8, 157, 180, 294),
         (9, 265, 94, 330), (10, 232, 103, 330), (11, 202, 110, 325), (12, 242, 95, 330),
         (13, 149, 142, 280), (14, 151, 148, 280), (15, 160, 157, 280), (16, 160, 157, 280)]
SCOOPS = [1, 5, 7, 4, 2, 3, 6, 8]


def img(name, x, y, w, h):
    with open(os.path.join(RES, name + "-hd.png"), "rb") as fh:
        data = base64.b64encode(fh.read()).decode()
    return '<image x="%g" y="%g" width="%g" height="%g" href="data:image/png;base64,%s"/>' % (x, y, w, h, data)


def main(out):
    cells = []
    for i, (n, w, h, stick) in enumerate(BASES):
        ox, oy = (i % 4) * 320, (i // 4) * 300
        cells.append('<g transform="translate(%d %d)">' % (ox, oy - 180))
        cells.append(img("background-table", -20, 294, 360, 186) if os.path.exists(os.path.join(RES, "background-table-hd.png")) else "")
        cells.append(img("cup_%d" % n, 160 - w / 2, 380 - h / 2, w, h))
        cells.append(img("balls_%d" % SCOOPS[i % 8], 160 - 63.5, stick - 56, 127, 112))
        cells.append("</g>")
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="1200" viewBox="0 0 1280 1200">'
           '<rect width="1280" height="1200" fill="#f4eef6"/>%s</svg>' % "".join(cells))
    tmp = out + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", tmp, "-o", out], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main(sys.argv[1])
