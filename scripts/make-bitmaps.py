#!/usr/bin/env python3
"""Draws the program's bitmap resources into resources/bitmaps/: the nine two-cell glyphs of the
box buttons (28 x 13) and the six 24 x 24 component-palette pictures, all as 16-colour .bmp
files. The pictures are the pixel-art tables below; edit them and run this again.

Art characters: '.' light grey (the transparent colour), '#' black, 'W' white, 'g' dark grey,
'R' red, 'L' lime, 'B' blue, 'Y' yellow. In a glyph's disabled cell the light grey of its
background becomes a checkerboard of light grey and white."""
import os
import struct
import sys

# The standard 16 colours, in the order of the colour table.
COLOURS = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, LIGHT_GREY, DARK_GREY, RED, LIME, YELLOW, BLUE, WHITE = 0, 7, 8, 9, 10, 11, 12, 15
INK = {".": LIGHT_GREY, "#": BLACK, "W": WHITE, "g": DARK_GREY, "R": RED, "L": LIME, "B": BLUE, "Y": YELLOW}

CELL_W, CELL_H = 14, 13
PALETTE_SIZE = 24
MINIATURE_H = PALETTE_SIZE - 6  # below a blank row and the word TEXT

# The square of four colour patches in a black frame, as it sits in the lower right of both
# colour glyphs' cells (rows 5 to 12, columns 6 to 13).
PATCHES = [
    "########",
    "#LLLRRR#",
    "#LLLRRR#",
    "#LLLRRR#",
    "#BBBYYY#",
    "#BBBYYY#",
    "#BBBYYY#",
    "########",
]


def page(line):
    """The white page with its text lines drawn in `line`, the patch square over its lower right."""
    art = [
        ".#########....",
        ".#WWWWWWW#....",
        ".#WxxxxxW#....",
        ".#WWWWWWW#....",
        ".#WxxxxxW#....",
        ".#WWWW",
        ".#Wxxx",
        ".#WWWW",
        ".#Wxxx",
        ".#WWWW",
        ".#Wxxx",
        ".#####",
        "......",
    ]
    return overlay([r.replace("x", line) for r in art])


def letter_with_patches(letter):
    """The disabled cell of a colour glyph: a capital letter beside the same patch square."""
    return overlay([r.ljust(CELL_W, ".") for r in letter] + ["." * CELL_W] * (CELL_H - len(letter)))


def overlay(art):
    """A cell of `art` (rows padded with light grey) with the patch square at its lower right."""
    rows = [r.ljust(CELL_W, ".") for r in art]
    for i, p in enumerate(PATCHES):
        y = CELL_H - len(PATCHES) + i
        rows[y] = rows[y][: CELL_W - len(p)] + p
    return rows


# Each glyph: cell 0, and cell 1 when it is not cell 0 on the checkerboard.
GLYPHS = {
    "STYLE_BOLD": ([
        "..............",
        "..............",
        "..########....",
        "...###..###...",
        "...###..###...",
        "...###..###...",
        "...#######....",
        "...###..###...",
        "...###..###...",
        "...###..###...",
        "..########....",
        "..............",
        "..............",
    ], None),
    "STYLE_ITALIC": ([
        "..............",
        "..............",
        "......######..",
        "........##....",
        "........##....",
        ".......##.....",
        ".......##.....",
        "......##......",
        "......##......",
        ".....##.......",
        "...######.....",
        "..............",
        "..............",
    ], None),
    "STYLE_UNDERLINE": ([
        "..............",
        "..###...###...",
        "...#.....#....",
        "...#.....#....",
        "...#.....#....",
        "...#.....#....",
        "...#.....#....",
        "...#.....#....",
        "....#...#.....",
        ".....###......",
        "..............",
        "..#########...",
        "..............",
    ], None),
    "STYLE_STRIKETHRU": ([
        "..............",
        "..............",
        ".....#####....",
        "....##...##...",
        "....##........",
        ".....###......",
        "..##########..",
        "........###...",
        ".........##...",
        "....##...##...",
        ".....#####....",
        "..............",
        "..............",
    ], None),
    "STYLE_LEFT": ([
        "..............",
        ".############.",
        "..............",
        ".########.....",
        "..............",
        ".############.",
        "..............",
        ".########.....",
        "..............",
        ".############.",
        "..............",
        ".########.....",
        "..............",
    ], None),
    "STYLE_CENTER": ([
        "..............",
        ".############.",
        "..............",
        "...########...",
        "..............",
        "..##########..",
        "..............",
        "....######....",
        "..............",
        ".############.",
        "..............",
        "...########...",
        "..............",
    ], None),
    "STYLE_RIGHT": ([
        "..............",
        ".############.",
        "..............",
        ".....########.",
        "..............",
        ".############.",
        "..............",
        ".....########.",
        "..............",
        ".############.",
        "..............",
        ".....########.",
        "..............",
    ], None),
    "STYLE_FOREGROUND": (page("R"), letter_with_patches([
        ".......",
        ".######",
        ".##....",
        ".##....",
        ".#####.",
        ".##....",
        ".##....",
        ".##....",
        ".##....",
    ])),
    "STYLE_BACKGROUND": (page("#"), letter_with_patches([
        ".......",
        ".#####.",
        ".##..##",
        ".##..##",
        ".#####.",
        ".##..##",
        ".##..##",
        ".##..##",
        ".#####.",
    ])),
}

# The word TEXT that heads every palette picture, in 3 x 5 letters.
TEXT = [
    "....###.###.#.#.###.....",
    ".....#..#...#.#..#......",
    ".....#..##...#...#......",
    ".....#..#...#.#..#......",
    ".....#..###.#.#..#......",
]


def centred(art):
    """The rows of a miniature, centred in the miniature area below the word."""
    width = len(art[0])
    blank = "." * width
    above = (MINIATURE_H - len(art)) // 2
    return [blank] * above + art + [blank] * (MINIATURE_H - above - len(art))


def buttons(*faces):
    """Raised buttons side by side around their faces (all of one height) on a black base."""
    h = len(faces[0])
    rows = [""] * (h + 3)
    for face in faces:
        w = len(face[0])
        rows[0] += "W" * (w + 1) + "g"
        for y, line in enumerate(face):
            rows[1 + y] += "W" + line + "g"
        rows[h + 1] += "W" + "g" * (w + 1)
        rows[h + 2] += "#" * (w + 2)
    return centred(rows)


# The drop-down button of a combo, beside its edit field.
DROP_BUTTON = ["WWWWWWg", "W.....g", "W.....g", "W#####g", "W.###.g", "W..#..g", "W.....g", "W.....g", "Wgggggg"]


def combo(field):
    """A combo box in a black outline around its white edit field and drop-down button."""
    width = len(field[0]) + len(DROP_BUTTON[0]) + 2
    rows = ["#" * width] + ["#" + f + b + "#" for f, b in zip(field, DROP_BUTTON)] + ["#" * width]
    return centred([r.center(PALETTE_SIZE, ".") for r in rows])


# The miniature of each control, drawn below the word.
MINIATURES = {
    # A font combo: the TT mark and a name in its field.
    "TFONTCOMBO": combo([
        "WWWWWWWWWWWWWWW",
        "WgggWWWWWWWWWWW",
        "WWgWWWWWWWWWWWW",
        "WWg###WWW#WW#WW",
        "WWWW#WWW#W#W##W",
        "WWWW#WWW###W#W#",
        "WWWW#WWW#W#W##W",
        "WWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWW",
    ]),
    # A small size combo showing 12.
    "TSIZECOMBO": combo([
        "WWWWWWWWW",
        "WWWWWWWWW",
        "WWW#WW##W",
        "WW##WWWW#",
        "WWW#WWW#W",
        "WWW#WW#WW",
        "WW###W###",
        "WWWWWWWWW",
        "WWWWWWWWW",
    ]),
    # Four buttons, B I U S.
    "TSTYLEBOX": buttons(*[["." + r for r in face] for face in [
        ["...", "##.", "#.#", "##.", "#.#", "##.", "...", "..."],
        ["...", "###", ".#.", ".#.", ".#.", "###", "...", "..."],
        ["...", "#.#", "#.#", "#.#", "#.#", "###", "...", "###"],
        ["...", "###", "#..", "###", "..#", "###", "...", "..."],
    ]]),
    # Three buttons, lines flush left, centred and flush right.
    "TALIGNBOX": buttons(*[
        ["......", ".####.", "......", ".##...", "......", ".####.", "......", ".##...", "......"],
        ["......", ".####.", "......", "..##..", "......", ".####.", "......", "..##..", "......"],
        ["......", ".####.", "......", "...##.", "......", ".####.", "......", "...##.", "......"],
    ]),
    # Two buttons, a page with red or black lines under the four colour patches.
    "TCOLORBOX": buttons(*[[r.replace("x", line) for r in [
        "#######...",
        "#WWWWW#...",
        "#WxxxW#...",
        "#WWWWW#...",
        "#WxxxW#...",
        "#WWWWW#...",
        "#Wxx######",
        "#WWW#LLRR#",
        "#Wxx#LLRR#",
        "#####BBYY#",
        "....#BBYY#",
        "....######",
    ]] for line in "R#"]),
    # A status bar docked at the bottom: the hint panel, then the three key panels, one lock on.
    "TSTATUSPANEL": [
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "########################",
        "WWWWWWWWWWWWWWWWWWWWWWWW",
        "........................",
        "gggggggggggggggggggggggg",
        "g....Wg....Wg....Wg....W",
        "g###.Wg....Wg....Wg....W",
        "g....Wg.RRRWg.gggWg.gggW",
        "g##..Wg....Wg....Wg....W",
        "WWWWWWWWWWWWWWWWWWWWWWWW",
        "gggggggggggggggggggggggg",
    ],
}


def indices(art, width, height, what):
    if len(art) != height or any(len(r) != width for r in art):
        raise ValueError(f"{what}: art must be {width} x {height}, got "
                         f"{[len(r) for r in art]} ({len(art)} rows)")
    try:
        return [[INK[c] for c in row] for row in art]
    except KeyError as e:
        raise ValueError(f"{what}: unknown art character {e}") from None


def glyph(name, cell0, cell1):
    up = indices(cell0, CELL_W, CELL_H, name + " cell 0")
    disabled = indices(cell1 if cell1 else cell0, CELL_W, CELL_H, name + " cell 1")
    for y, row in enumerate(disabled):
        for x, c in enumerate(row):
            if c == LIGHT_GREY and (x + y) % 2:
                row[x] = WHITE
    rows = [a + b for a, b in zip(up, disabled)]
    if rows[-1][0] != LIGHT_GREY:
        raise ValueError(f"{name}: the bottom-left pixel is the transparent colour and must be light grey")
    return rows


def bmp(rows):
    """A 16-colour bottom-up Windows bitmap file of `rows` (top row first) of colour indices."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 4 + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):
        line = bytes((row[x] << 4) | (row[x + 1] if x + 1 < width else 0) for x in range(0, width, 2))
        pixels += line.ljust(stride, b"\0")
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in COLOURS)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 0, 16)
    offset = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + table + pixels


def palette_picture(name, art):
    picture = ["." * PALETTE_SIZE] + TEXT + art
    return indices(picture, PALETTE_SIZE, PALETTE_SIZE, name)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    images = {n: glyph(n, *cells) for n, cells in GLYPHS.items()}
    images.update({n: palette_picture(n, art) for n, art in MINIATURES.items()})
    for name, rows in images.items():
        with open(os.path.join(folder, name.lower() + ".bmp"), "wb") as f:
            f.write(bmp(rows))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "bitmaps"))
