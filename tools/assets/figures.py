"""The two 32x32 pixel-art figures of the play screen: the young witch and her cat.

Rows are typed as palette letters ('.' is transparent) and padded on the right
to 32 pixels; a dark outline is then added around every coloured pixel that
touches the transparent background, so the sprites read on the night sky.
"""

PALETTE = {
    "k": (26, 16, 40),      # outline
    "p": (98, 62, 170),     # robe and hat purple
    "P": (140, 106, 222),   # purple highlight
    "d": (62, 38, 118),     # purple shadow
    "y": (246, 200, 72),    # gold
    "Y": (196, 136, 44),    # dark gold
    "s": (250, 218, 190),   # skin
    "S": (228, 172, 142),   # skin shadow
    "h": (236, 112, 62),    # hair
    "H": (180, 72, 42),     # hair shadow
    "e": (44, 26, 66),      # witch's eyes
    "c": (246, 142, 152),   # cheeks
    "r": (222, 72, 98),     # collar and ribbon
    "o": (104, 68, 86),     # boots
    "t": (150, 96, 54),     # wand wood
    "*": (255, 244, 170),   # star
    "w": (255, 255, 255),   # white
    "b": (62, 58, 108),     # cat fur
    "B": (112, 104, 172),   # cat fur highlight
    "D": (34, 30, 62),      # cat fur shadow
    "g": (252, 224, 84),    # cat eyes
    "G": (22, 16, 34),      # cat pupils
    "n": (242, 146, 176),   # nose and inner ears
}

WITCH = [
    ".........kkk",
    "........kPPpk",
    ".........kkPpk",
    "...........kPpk",
    "...........kPppk",
    "...........kPpppk",
    "..........kPppppk",
    "..........kPpppppk",
    "..........kPppppddk",
    "..........kPpppppddk",
    "..........kyyyyyyyyyk",
    "..........kYYYYYYYYYYk",
    "......kkkkPppppppppppdkkkk",
    ".....kPPPPpppppppppppppddddk",
    "......kkkkkkkkkkkkkkkkkkkkk",
    "........kHhhhhhhhhhhhhhHk",
    "........kHhssssssssssshHk",
    "........kHhssesssssesshHk",
    "........kHhscesssssecshHk",
    "........kHhscsssrssscshHk",
    "........kHhSsssssssssShHk",
    "........kHhhkSSSSSSSkhhHk",
    "........kHkdrrrrrrrrrdkHk",
    "........kdpPppppypppPpdkssk",
    ".......kdpPpppppyppppPpdk",
    "......kdpPppppppyppppPpdk",
    "......kdYYYYYYYYYYYYYYYdk",
    ".....kdpPpppppppppppppPpdk",
    ".....kdpPpppppppppppppPpddk",
    "....kddpdpdpdpdpdpdpdpdpdddk",
    "...........kook..kook",
    "..........kooook.kooook",
]

CAT = [
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "........k..............k",
    "........kBk..........kBk",
    "........kBnk........knBk",
    "........kBnnkkkkkkkknnBk",
    "........kBbbbbbbbbbbbbbk",
    ".......kBbbbbbbbbbbbbbbDk",
    ".......kBbbgggbbbbgggbbDk",
    ".......kBbbgGgbbbbgGgbbDk",
    ".......kBbbgGgbbbbgGgbbDk",
    ".......kBbbbgbbnnbbgbbbDk",
    ".....wwkBbbbbbbkkbbbbbbDkww",
    "........kDbbbbbbbbbbbbDk",
    "........krrrrrryyrrrrrrk",
    "........kBbbbbbyybbbbbbk",
    ".......kBbbbbbbbbbbbbbbDk",
    ".......kBbbbbbbbbbbbbbbDk",
    "......kBbbbbbbbbbbbbbbbDDk",
    "......kBbbbbbbbbbbbbbbbDDk",
    "......kBbbbbbbbbbbbbbbbDDk",
    "......kBbbbbbbbbbbbbbbbDDk",
    "......kBbbbbbbbbbbbbbbbDDk",
    "......kbbbbkBBBkkBBBkbbDDk",
    "......kkkkkkBBBkkBBBkkkkkk",
    "............kkk..kkk",
]


def _grid(rows):
    grid = [list(r.ljust(32, ".")) for r in rows]
    grid += [list("." * 32) for _ in range(32 - len(grid))]
    assert len(grid) == 32 and all(len(r) == 32 for r in grid), [len(r) for r in grid]
    return grid


def _put(grid, points, colour):
    for x, y in points:
        grid[y][x] = colour


def _outline(grid):
    """Adds the dark outline around coloured pixels that touch transparency."""
    add = []
    for y in range(32):
        for x in range(32):
            if grid[y][x] != ".":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < 32 and 0 <= ny < 32 and grid[ny][nx] not in ".kw*":
                    add.append((x, y))
                    break
    _put(grid, add, "k")


def witch_grid():
    grid = _grid(WITCH)
    # The wand held up in her right hand, with a twinkling star on its tip.
    _put(grid, [(26, 22), (27, 21), (28, 20)], "t")
    _put(grid, [(29, 17), (29, 16), (29, 18), (28, 17), (30, 17), (29, 15), (27, 17), (31, 17), (29, 19)], "*")
    _put(grid, [(29, 17)], "w")
    _outline(grid)
    return grid


def cat_grid():
    grid = _grid(CAT)
    # The tail curls up along the cat's right side.
    tail = [(26, 27), (27, 26), (27, 25), (28, 25), (28, 24), (28, 23), (28, 22), (29, 22), (29, 21),
            (29, 20), (28, 19), (27, 19), (27, 20), (28, 21), (28, 26), (26, 26)]
    _put(grid, tail, "b")
    _put(grid, [(29, 20), (29, 21), (28, 19)], "B")
    _outline(grid)
    return grid


def sheet_pixels():
    """Returns the 64x32 RGBA rows of player.png: the witch in cell 0, the cat in cell 1."""
    rows = []
    witch, cat = witch_grid(), cat_grid()
    for y in range(32):
        row = []
        for grid in (witch, cat):
            for x in range(32):
                ch = grid[y][x]
                row.append((0, 0, 0, 0) if ch == "." else PALETTE[ch] + (255,))
        rows.append(row)
    return rows
