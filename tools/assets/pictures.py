"""Vector pictures of Lumivesk, written as SVG and rasterised with rsvg-convert.

Cards, card backs, the cursor, the target panels, the play background and the
title picture are all drawn here from simple shapes. Every colour of card also
has its own emblem (heart, diamond, clover, star) and every date its own moon
phase and numeral, so the faces can be told apart without relying on colour.
"""
import math
import random

INK = "#1a1230"  # dark outline used around symbols

# Card colours 0-3: (light top, dark bottom, emblem).
COLOURS = [
    ("#f37884", "#b3263c", "heart"),
    ("#6a9af4", "#2744ac", "diamond"),
    ("#62d083", "#1c8446", "clover"),
    ("#f8d865", "#c98a12", "star"),
]


# ---------------------------------------------------------------- symbols

def star_path(points, outer, inner, rotation=-90.0):
    coords = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(rotation + i * 180.0 / points)
        coords.append(f"{radius * math.cos(angle):.2f},{radius * math.sin(angle):.2f}")
    return "M" + " L".join(coords) + " Z"


def emblem_paths(kind):
    """Path data of a colour emblem with a radius of about 1 unit, centred on 0,0."""
    if kind == "heart":
        return ["M0,0.92 C-0.25,0.7 -1,0.28 -1,-0.28 C-1,-0.78 -0.42,-1.02 0,-0.55 "
                "C0.42,-1.02 1,-0.78 1,-0.28 C1,0.28 0.25,0.7 0,0.92 Z"]
    if kind == "diamond":
        return ["M0,-1.05 L0.74,0 L0,1.05 L-0.74,0 Z"]
    if kind == "clover":
        return ["M0,-0.5 m-0.43,0 a0.43,0.43 0 1,0 0.86,0 a0.43,0.43 0 1,0 -0.86,0 Z",
                "M-0.47,0.12 m-0.43,0 a0.43,0.43 0 1,0 0.86,0 a0.43,0.43 0 1,0 -0.86,0 Z",
                "M0.47,0.12 m-0.43,0 a0.43,0.43 0 1,0 0.86,0 a0.43,0.43 0 1,0 -0.86,0 Z",
                "M-0.12,0 L0.12,0 L0.3,1.02 L0.06,1.02 Z"]
    if kind == "star":
        return [star_path(5, 1.08, 0.46)]
    raise ValueError(kind)


def emblem(kind, x, y, size, fill="#ffffff", outline=INK, outline_width=2.0, opacity=1.0):
    """An emblem with a dark outline: the outline is a wide stroke under the fill."""
    paths = emblem_paths(kind)
    width = outline_width / size
    under = "".join(f'<path d="{d}" fill="{outline}" stroke="{outline}" stroke-width="{width:.3f}" '
                    f'stroke-linejoin="round"/>' for d in paths) if outline else ""
    over = "".join(f'<path d="{d}" fill="{fill}"/>' for d in paths)
    return (f'<g transform="translate({x},{y}) scale({size})" opacity="{opacity}">{under}{over}</g>')


NUMERALS = {
    1: "M-2.6,-4.2 L1,-7 V7",
    2: "M-4,-3.6 C-4,-7.8 4,-7.8 4,-3.6 C4,-0.6 -1,2 -4.2,7 H4.6",
    3: "M-4,-5.6 C-2,-8 4,-7.6 4,-4 C4,-1.6 2,-0.6 -0.4,-0.6 C2.6,-0.6 4.6,1 4.6,3.6 "
       "C4.6,7.6 -2,8 -4.6,5.4",
    4: "M2.6,7 V-7 L-4.8,3 H5.2",
}


def numeral(n, x, y, scale=1.0, colour="#ffffff"):
    d = NUMERALS[n]
    return (f'<g transform="translate({x},{y}) scale({scale})" fill="none" stroke-linecap="round" '
            f'stroke-linejoin="round"><path d="{d}" stroke="{INK}" stroke-width="5.4"/>'
            f'<path d="{d}" stroke="{colour}" stroke-width="2.8"/></g>')


def moon(phase, x, y, radius, glow=True):
    """Moon phase 0-3 (crescent, half, gibbous, full), lit on the right as it waxes."""
    r = radius
    lit = {
        0: f"M0,{-r} A{r},{r} 0 0,1 0,{r} A{0.5 * r:.2f},{r} 0 0,0 0,{-r} Z",
        1: f"M0,{-r} A{r},{r} 0 0,1 0,{r} Z",
        2: f"M0,{-r} A{r},{r} 0 0,1 0,{r} A{0.62 * r:.2f},{r} 0 0,1 0,{-r} Z",
        3: f"M0,{-r} A{r},{r} 0 0,1 0,{r} A{r},{r} 0 0,1 0,{-r} Z",
    }[phase]
    parts = [f'<g transform="translate({x},{y})">']
    if glow:
        parts.append(f'<circle r="{r * 1.25:.2f}" fill="#fff6d0" opacity="0.35" filter="url(#soft)"/>')
    parts.append(f'<circle r="{r}" fill="{INK}" stroke="{INK}" stroke-width="2.6"/>')
    parts.append(f'<circle r="{r - 0.8:.2f}" fill="#3a3470" opacity="0.9"/>')
    parts.append(f'<path d="{lit}" fill="url(#moonlit)"/>')
    # A few soft craters on the lit side.
    for cx, cy, cr in ((0.42, -0.3, 0.16), (0.55, 0.35, 0.11), (0.2, 0.5, 0.09)):
        if phase == 3 or (phase == 2 and cx > -0.3) or cx > 0.3:
            parts.append(f'<circle cx="{cx * r:.2f}" cy="{cy * r:.2f}" r="{cr * r:.2f}" '
                         f'fill="#e8c978" opacity="0.55"/>')
    parts.append(f'<circle r="{r}" fill="none" stroke="#fff6d8" stroke-opacity="0.35" stroke-width="0.8"/>')
    parts.append("</g>")
    return "".join(parts)


def defs():
    grads = []
    for i, (top, bottom, _) in enumerate(COLOURS):
        grads.append(f'<linearGradient id="col{i}" x1="0" y1="0" x2="0.35" y2="1">'
                     f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                     f'</linearGradient>')
    return ("<defs>" + "".join(grads) +
            '<radialGradient id="moonlit" cx="0.35" cy="0.35" r="0.8">'
            '<stop offset="0" stop-color="#fffbe8"/><stop offset="1" stop-color="#ffd877"/></radialGradient>'
            '<linearGradient id="unseen" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#4b3596"/><stop offset="1" stop-color="#1f1552"/></linearGradient>'
            '<linearGradient id="seen" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#3f5a66"/><stop offset="1" stop-color="#1c2b34"/></linearGradient>'
            '<linearGradient id="panel" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#322d70"/><stop offset="1" stop-color="#15123c"/></linearGradient>'
            '<filter id="soft" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="2"/></filter>'
            '<filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="1.4"/></filter>'
            '<clipPath id="cardclip"><rect x="1" y="1" width="62" height="62" rx="8"/></clipPath>'
            "</defs>")


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{defs()}{body}</svg>')


def cell(ox, oy, body):
    return f'<g transform="translate({ox},{oy})">{body}</g>'


def card_body(fill, border="#ffffff", border_opacity=0.45):
    return (f'<rect x="1" y="1" width="62" height="62" rx="8" fill="{fill}"/>'
            f'<rect x="4" y="4" width="56" height="56" rx="6" fill="none" stroke="{border}" '
            f'stroke-opacity="{border_opacity}" stroke-width="1.2"/>')


def card_edge():
    return f'<rect x="1" y="1" width="62" height="62" rx="8" fill="none" stroke="{INK}" stroke-width="1.6"/>'


def emblem_pattern(kind, opacity=0.16):
    """A quiet pattern of small emblems behind a face: the colour can be read from it too."""
    items = []
    for row in range(6):
        for col in range(6):
            x = 6 + col * 11 + (5.5 if row % 2 else 0)
            y = 6 + row * 11
            items.append(emblem(kind, x, y, 2.6, outline=None))
    return f'<g clip-path="url(#cardclip)" opacity="{opacity}">{"".join(items)}</g>'


def sparkle(x, y, size, colour="#fff3b0", opacity=1.0):
    return (f'<path transform="translate({x},{y}) scale({size})" opacity="{opacity}" fill="{colour}" '
            f'd="M0,-1 C0.12,-0.12 0.12,-0.12 1,0 C0.12,0.12 0.12,0.12 0,1 '
            f'C-0.12,0.12 -0.12,0.12 -1,0 C-0.12,-0.12 -0.12,-0.12 0,-1 Z"/>')


# ---------------------------------------------------------------- cards

def card_face(colour, date):
    _, _, kind = COLOURS[colour]
    return (card_body(f"url(#col{colour})") + emblem_pattern(kind) +
            moon(date, 33, 34, 14.5) +
            numeral(date + 1, 11.5, 12.5) +
            emblem(kind, 51.5, 51.5, 7.8, outline_width=2.4) +
            card_edge())


def card_sheet():
    body = "".join(cell(64 * c, 64 * d, card_face(c, d)) for d in range(4) for c in range(4))
    return svg(256, 256, body)


def back_dots(colour, opacity):
    dots = []
    for row in range(5):
        for col in range(5):
            x = 10 + col * 11 + (5.5 if row % 2 else 0)
            y = 10 + row * 11
            if abs(x - 32) + abs(y - 32) > 20:
                dots.append(f'<circle cx="{x}" cy="{y}" r="1" fill="{colour}"/>')
    return f'<g clip-path="url(#cardclip)" opacity="{opacity}">{"".join(dots)}</g>'


def unseen_back():
    return (card_body("url(#unseen)", "#e6c46a", 0.85) + back_dots("#e6c46a", 0.45) +
            '<circle cx="32" cy="32" r="15" fill="none" stroke="#e6c46a" stroke-opacity="0.7" stroke-width="1.2"/>' +
            sparkle(32, 32, 12, "#f4d77a") + sparkle(32, 32, 4, "#fffbe6") + card_edge())


def seen_back():
    return (card_body("url(#seen)", "#b9cdd6", 0.5) + back_dots("#b9cdd6", 0.25) +
            '<circle cx="32" cy="32" r="12" fill="none" stroke="#b9cdd6" stroke-opacity="0.75" stroke-width="2"/>'
            '<circle cx="32" cy="32" r="4" fill="#b9cdd6" fill-opacity="0.75"/>' + card_edge())


def cell_frame():
    return ('<rect x="1.5" y="1.5" width="61" height="61" rx="8" fill="#ffffff" fill-opacity="0.45" '
            'stroke="#ffffff" stroke-width="2"/>')


def cursor():
    ring = 'x="3" y="3" width="58" height="58" rx="8" fill="none"'
    corners = "".join(sparkle(x, y, 6.5, "#fffbe0") for x, y in ((5, 5), (59, 5), (5, 59), (59, 59)))
    return (f'<rect {ring} stroke="#ffd84a" stroke-width="6" filter="url(#glow)"/>'
            f'<rect {ring} stroke="#fff6c0" stroke-width="3.2"/>' + corners)


def card2_sheet():
    return svg(256, 64, cell(0, 0, seen_back()) + cell(64, 0, unseen_back()) +
               cell(128, 0, cell_frame()) + cell(192, 0, cursor()))


# ---------------------------------------------------------------- target panels

def panel_body():
    return card_body("url(#panel)", "#cbbcff", 0.6)


def date_face(date):
    return panel_body() + moon(date, 35, 36, 17) + numeral(date + 1, 11.5, 12.5) + card_edge()


def any_date_face():
    moons = "".join(moon(p, x, y, 9.5, glow=False)
                    for p, (x, y) in enumerate(((20, 20), (44, 20), (20, 44), (44, 44))))
    return panel_body() + moons + card_edge()


def panel_back(emblem_svg):
    return (card_body("url(#panel)", "#cbbcff", 0.35) + back_dots("#cbbcff", 0.3) + emblem_svg + card_edge())


def colour_face(colour):
    _, _, kind = COLOURS[colour]
    return (card_body(f"url(#col{colour})") + emblem_pattern(kind, 0.14) +
            emblem(kind, 32, 33, 19, outline_width=3.0) + card_edge())


def any_colour_face():
    quads = []
    for i, (x, y) in enumerate(((0, 0), (32, 0), (0, 32), (32, 32))):
        quads.append(f'<rect x="{x}" y="{y}" width="32" height="32" fill="url(#col{i})"/>')
    marks = "".join(emblem(COLOURS[i][2], x, y, 8.5, outline_width=2.2)
                    for i, (x, y) in enumerate(((17, 17), (47, 17), (17, 47), (47, 47))))
    return (f'<g clip-path="url(#cardclip)">{"".join(quads)}</g>'
            f'<path d="M32,1 V63 M1,32 H63" stroke="{INK}" stroke-width="1.2"/>' + marks + card_edge())


def target_sheet():
    crescent_mark = ('<path transform="translate(32,32)" d="M0,-15 A15,15 0 1,1 0,15 A10,15 0 1,0 0,-15 Z" '
                     'fill="none" stroke="#cbbcff" stroke-opacity="0.75" stroke-width="1.6"/>')
    palette_mark = "".join(f'<circle cx="{32 + 10 * math.cos(a):.2f}" cy="{32 + 10 * math.sin(a):.2f}" r="4.2" '
                           f'fill="none" stroke="#cbbcff" stroke-opacity="0.75" stroke-width="1.6"/>'
                           for a in (math.radians(d) for d in (225, 315, 45, 135)))
    row0 = [date_face(d) for d in range(4)] + [any_date_face(), panel_back(crescent_mark)]
    row1 = [colour_face(c) for c in range(4)] + [any_colour_face(), panel_back(palette_mark)]
    body = "".join(cell(64 * i, 0, b) for i, b in enumerate(row0))
    body += "".join(cell(64 * i, 64, b) for i, b in enumerate(row1))
    return svg(384, 128, body)


# ---------------------------------------------------------------- scenery

def stars(rng, count, area, avoid=None, max_r=1.0):
    out = []
    x0, y0, x1, y1 = area
    while len(out) < count:
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if avoid and any(ax0 <= x <= ax1 and ay0 <= y <= ay1 for ax0, ay0, ax1, ay1 in avoid):
            continue
        r = rng.uniform(0.3, max_r)
        opacity = rng.uniform(0.35, 0.95)
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.2f}" fill="#fff8e0" opacity="{opacity:.2f}"/>')
    return "".join(out)


def hills(points, fill, extra=""):
    d = "M" + " L".join(f"{x},{y}" for x, y in points) + " Z"
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def smooth_hill(y_base, bumps, fill, width=512, height=384, extra=""):
    """A soft ridge through the given (x, y) bumps, closed along the bottom edge."""
    pts = [(0, y_base)] + bumps + [(width, y_base)]
    d = f"M0,{height} L{pts[0][0]},{pts[0][1]}"
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        mx = (ax + bx) / 2
        d += f" C{mx},{ay} {mx},{by} {bx},{by}"
    d += f" L{width},{height} Z"
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def cottage(x, y, scale):
    return (f'<g transform="translate({x},{y}) scale({scale})">'
            '<path d="M-18,0 V-20 L0,-36 L18,-20 V0 Z" fill="#120d28"/>'
            '<path d="M-22,-18 L0,-40 L22,-18" fill="none" stroke="#120d28" stroke-width="4"/>'
            '<rect x="8" y="-44" width="6" height="14" fill="#120d28"/>'
            '<rect x="-10" y="-16" width="8" height="8" fill="#ffcf6a"/>'
            '<rect x="3" y="-16" width="8" height="8" fill="#ffcf6a" opacity="0.85"/>'
            '<circle cx="-6" cy="-12" r="10" fill="#ffcf6a" opacity="0.18" filter="url(#soft)"/>'
            '</g>')


def tower(x, y, scale):
    return (f'<g transform="translate({x},{y}) scale({scale})">'
            '<rect x="-12" y="-70" width="24" height="70" fill="#120d28"/>'
            '<path d="M-17,-68 L0,-104 L17,-68 Z" fill="#120d28"/>'
            '<path d="M0,-104 V-114" stroke="#120d28" stroke-width="2"/>'
            '<rect x="-4" y="-58" width="8" height="11" rx="4" fill="#ffd77a"/>'
            '<rect x="-4" y="-32" width="8" height="11" rx="4" fill="#ffd77a" opacity="0.8"/>'
            '<circle cx="0" cy="-52" r="12" fill="#ffd77a" opacity="0.2" filter="url(#soft)"/>'
            '</g>')


def tree(x, y, scale, fill="#100b24"):
    return (f'<g transform="translate({x},{y}) scale({scale})" fill="{fill}">'
            '<path d="M0,-48 L12,-24 L6,-24 L16,-6 L3,-6 V0 H-3 V-6 L-16,-6 L-6,-24 L-12,-24 Z"/></g>')


def panel_rect(x, y, w, h, opacity=0.55):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="8" fill="#07061a" fill-opacity="{opacity}" '
            f'stroke="#9d8cf0" stroke-opacity="0.35" stroke-width="1"/>')


def background():
    rng = random.Random(4)
    sky = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#0a0922"/><stop offset="0.6" stop-color="#1a1444"/>'
           '<stop offset="1" stop-color="#2d1f56"/></linearGradient>'
           '<radialGradient id="lamp" cx="0.5" cy="0.5" r="0.5">'
           '<stop offset="0" stop-color="#ffcf7a" stop-opacity="0.32"/>'
           '<stop offset="1" stop-color="#ffcf7a" stop-opacity="0"/></radialGradient>')
    board = (170, 38, 342, 378)
    body = [f"<defs>{sky}</defs>", '<rect width="512" height="384" fill="url(#sky)"/>',
            stars(rng, 150, (0, 0, 512, 300), avoid=[board]),
            stars(rng, 4, (0, 0, 512, 260), avoid=[board], max_r=1.6),
            # The moon in the upper right corner.
            '<circle cx="462" cy="38" r="34" fill="#fff2c0" opacity="0.18" filter="url(#soft)"/>',
            moon(3, 462, 38, 20, glow=False),
            # Hills, a cottage and a tower at the horizon; lamplight where the figures stand.
            smooth_hill(300, [(60, 290), (150, 312), (250, 300), (360, 314), (460, 292)], "#1d1640"),
            tower(470, 318, 0.9), cottage(36, 336, 0.9),
            smooth_hill(346, [(40, 338), (128, 342), (250, 352), (384, 340), (470, 346)], "#2a2152"),
            '<ellipse cx="128" cy="352" rx="60" ry="22" fill="url(#lamp)"/>',
            '<ellipse cx="384" cy="352" rx="60" ry="22" fill="url(#lamp)"/>',
            smooth_hill(362, [(90, 356), (200, 364), (330, 358), (440, 364)], "#140f2e"),
            tree(500, 350, 0.8), tree(12, 364, 0.6),
            # Quiet panels: the board, the targets on the left and the score on the right.
            panel_rect(board[0], board[1], board[2] - board[0], board[3] - board[1], 0.72),
            panel_rect(50, 80, 92, 170),
            panel_rect(344, 80, 112, 110)]
    for x, y in ((30, 60), (150, 20), (360, 230), (485, 120), (20, 200)):
        body.append(sparkle(x, y, 3.2, "#fff3c0", 0.7))
    return svg(512, 384, "".join(body))


# Title lettering: each letter is a set of strokes on a grid with the baseline at
# y 100, the x-height at 45 and capitals at 0; the number is the letter's width.
LETTERS = {
    "L": (58, ["M12,2 C14,36 12,70 10,100 C26,97 42,96 58,99", "M0,4 C8,0 16,0 24,3"]),
    "u": (40, ["M0,45 V80 C0,96 8,100 18,100 C30,100 40,92 40,78", "M40,45 V100"]),
    "m": (64, ["M0,100 V45", "M0,66 C0,50 8,45 16,45 C26,45 32,52 32,64 V100",
               "M32,64 C32,50 40,45 48,45 C58,45 64,52 64,64 V100"]),
    "i": (0, ["M0,45 V100"]),
    "v": (42, ["M0,45 L21,100 L42,45"]),
    "e": (40, ["M2,72 H40 C40,54 32,45 20,45 C8,45 0,56 0,72 C0,90 8,100 22,100 C30,100 36,97 40,92"]),
    "s": (36, ["M35,51 C30,46 25,45 19,45 C8,45 3,51 3,58 C3,67 10,70 19,72 C30,74 36,78 36,86 "
               "C36,95 29,100 18,100 C10,100 4,98 0,93"]),
    "k": (40, ["M0,0 V100", "M38,45 L2,80", "M15,67 L40,100"]),
}


def title_lettering(centre_x, top, height):
    gap = 16
    word = "Lumivesk"
    total = sum(LETTERS[c][0] for c in word) + gap * (len(word) - 1)
    scale = height / 100.0
    x = centre_x - total * scale / 2
    strokes = []
    dot = None
    for c in word:
        width, paths = LETTERS[c]
        for p in paths:
            strokes.append(f'<path transform="translate({x:.2f},{top}) scale({scale:.4f})" d="{p}"/>')
        if c == "i":
            dot = (x, top + 22 * scale)
        x += (width + gap) * scale
    group = "".join(strokes)
    sw = 11 * scale
    out = [f'<g fill="none" stroke-linecap="round" stroke-linejoin="round">',
           f'<g stroke="#ffd86a" stroke-width="{sw * 2.6:.2f}" opacity="0.45" filter="url(#titleglow)">{group}</g>',
           f'<g stroke="#150c30" stroke-width="{sw * 1.7:.2f}">{group}</g>',
           f'<g stroke="url(#gold)" stroke-width="{sw:.2f}">{group}</g>',
           f'<g stroke="#fffbea" stroke-width="{sw * 0.22:.2f}" opacity="0.45">{group}</g>',
           "</g>"]
    if dot:  # the dot of the i is a little star
        out.append(f'<path transform="translate({dot[0]:.2f},{dot[1]:.2f}) scale({height * 0.16:.2f})" '
                   f'd="{star_path(5, 1, 0.45)}" fill="#fff3b0" stroke="#150c30" stroke-width="0.25"/>')
    return "".join(out)


def witch_on_broom(x, y, scale):
    return (f'<g transform="translate({x},{y}) scale({scale})" fill="#120a26">'
            '<path d="M-6,40 L92,26" stroke="#120a26" stroke-width="3" stroke-linecap="round"/>'
            '<path d="M-4,39 L-24,28 L-30,38 L-26,48 L-4,43 Z"/>'
            '<path d="M50,16 C40,22 30,34 22,46 C36,40 50,38 62,34 Z"/>'
            '<path d="M48,14 C50,24 58,32 60,34 L66,30 C62,24 60,16 58,10 Z"/>'
            '<circle cx="57" cy="8" r="6"/>'
            '<path d="M46,6 L70,4 L68,7 L48,9 Z"/>'
            '<path d="M50,6 C52,-4 56,-14 50,-22 C60,-16 62,-4 64,5 Z"/>'
            '<path d="M60,32 L72,40 L70,43 L58,36 Z"/>'
            '<path d="M83,27 C86,22 92,22 94,25 C92,20 96,17 99,19 L98,26 L90,30 Z"/>'
            '</g>')


def title():
    rng = random.Random(7)
    defs_extra = ('<linearGradient id="tsky" x1="0" y1="0" x2="0" y2="1">'
                  '<stop offset="0" stop-color="#0b0a2a"/><stop offset="0.55" stop-color="#2a1f5e"/>'
                  '<stop offset="1" stop-color="#4b2c6c"/></linearGradient>'
                  '<linearGradient id="gold" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="100">'
                  '<stop offset="0" stop-color="#fff4c4"/><stop offset="0.6" stop-color="#f7c85a"/>'
                  '<stop offset="1" stop-color="#e0962e"/></linearGradient>'
                  '<filter id="titleglow" x="-20%" y="-50%" width="140%" height="200%">'
                  '<feGaussianBlur stdDeviation="5"/></filter>'
                  '<filter id="moonglow" x="-50%" y="-50%" width="200%" height="200%">'
                  '<feGaussianBlur stdDeviation="12"/></filter>')
    body = [f"<defs>{defs_extra}</defs>", '<rect width="512" height="384" fill="url(#tsky)"/>',
            stars(rng, 170, (0, 0, 512, 280)),
            stars(rng, 8, (0, 0, 512, 240), max_r=1.7),
            # A large moon with a witch flying across it.
            '<circle cx="392" cy="196" r="70" fill="#fff1c4" opacity="0.35" filter="url(#moonglow)"/>',
            '<circle cx="392" cy="196" r="54" fill="url(#moonlit)"/>',
            '<circle cx="372" cy="180" r="9" fill="#ecd08a" opacity="0.5"/>',
            '<circle cx="410" cy="214" r="12" fill="#ecd08a" opacity="0.45"/>',
            '<circle cx="404" cy="172" r="5" fill="#ecd08a" opacity="0.5"/>',
            witch_on_broom(346, 172, 0.95),
            # Rolling hills, a tower and trees; the lower left stays calm for the menu.
            smooth_hill(300, [(80, 296), (190, 310), (300, 292), (420, 300)], "#2a1d52"),
            tower(452, 330, 1.05),
            smooth_hill(330, [(90, 322), (210, 336), (330, 326), (440, 334)], "#1c1440"),
            tree(300, 334, 0.9), tree(322, 338, 0.7), tree(490, 340, 1.0),
            smooth_hill(356, [(120, 352), (260, 360), (400, 350)], "#120c2e"),
            title_lettering(256, 36, 86)]
    for x, y, s in ((70, 44, 6), (448, 40, 5), (40, 140, 4), (200, 150, 3.5), (300, 136, 4.5), (480, 110, 3)):
        body.append(sparkle(x, y, s, "#fff3c0", 0.9))
    return svg(512, 384, "".join(body))


SHEETS = {
    "card": card_sheet,
    "card2": card2_sheet,
    "cardTarget": target_sheet,
    "background": background,
    "titleBg": title,
}
