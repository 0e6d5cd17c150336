#!/usr/bin/env python3
"""Writes the game's SVG art (board, pawns, dice, marks, avatars, icons) and the board layout header.

Run from anywhere: python3 assets/tools/make_art.py. The outputs are committed; edit this script,
not the SVG files, so the board art and the cell table stay in step.
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEAT_COLOURS = ["#E53935", "#2E9E48", "#F9C80E", "#1E7BE0"]  # red, green, yellow, blue
SEAT_LIGHT = ["#FFCDD2", "#C8E6C9", "#FFF3B0", "#BBDEFB"]
SEAT_DARK = ["#9A1B18", "#1B6A2F", "#B48A00", "#0D4F9E"]
SEAT_NAMES = ["red", "green", "yellow", "blue"]
CELL = 40
SIZE = 15 * CELL


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def svg(view_w, view_h, body, extra_defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {view_w} {view_h}" '
            f'width="{view_w}" height="{view_h}">\n<defs>{extra_defs}</defs>\n{body}\n</svg>\n')


# --- Board geometry ------------------------------------------------------------------------------
# Cells are laid out on the classic 15 x 15 grid in a frame where seat 0's yard is top-left, then
# turned a quarter clockwise-to-left so seat 0's yard sits bottom-left, where the player sees it.

def turn(r, c):
    """Grid (row, col) of the classic frame -> (gx, gy) on screen, seat 0 bottom-left."""
    return (r, 14 - c)


def ring():
    cells = [(6, 0)] + [(6, c) for c in range(1, 6)] + [(r, 6) for r in range(5, -1, -1)]
    cells += [(0, 7), (0, 8)] + [(r, 8) for r in range(1, 6)] + [(6, c) for c in range(9, 15)]
    cells += [(7, 14), (8, 14)] + [(8, c) for c in range(13, 8, -1)] + [(r, 8) for r in range(9, 15)]
    cells += [(14, 7), (14, 6)] + [(r, 6) for r in range(13, 8, -1)] + [(8, c) for c in range(5, -1, -1)]
    cells += [(7, 0)]
    assert len(cells) == 52 and len(set(cells)) == 52
    return cells


def home_columns():
    cols = [[(7, c) for c in range(1, 6)], [(r, 7) for r in range(1, 6)],
            [(7, c) for c in range(13, 8, -1)], [(r, 7) for r in range(13, 8, -1)]]
    return [cell for col in cols for cell in col]


CELLS = [turn(*rc) for rc in ring() + home_columns()]  # 72 cells, index = cell number
STARTS = [1, 14, 27, 40]
STARS = [9, 22, 35, 48]
YARD_ORIGIN = {0: (0, 9), 1: (0, 0), 2: (9, 0), 3: (9, 9)}  # top-left grid cell of each 6 x 6 yard


def yard_places(seat):
    ox, oy = YARD_ORIGIN[seat]
    return [(ox + 3 + dx, oy + 3 + dy) for dx, dy in ((-1.2, -1.2), (1.2, -1.2), (-1.2, 1.2), (1.2, 1.2))]


# The goal triangle of each seat points from its home column into the centre.
GOAL_TRIANGLES = {0: [(6, 9), (9, 9), (7.5, 7.5)], 1: [(6, 6), (6, 9), (7.5, 7.5)],
                  2: [(6, 6), (9, 6), (7.5, 7.5)], 3: [(9, 6), (9, 9), (7.5, 7.5)]}


def goal_place(seat):
    pts = GOAL_TRIANGLES[seat]
    return (sum(p[0] for p in pts) / 3, sum(p[1] for p in pts) / 3)


def star(cx, cy, r_out, r_in, fill, stroke="none"):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi / 5 * i - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="1.5"/>'


def board_body():
    out = []
    out.append(f'<rect x="4" y="6" width="{SIZE - 4}" height="{SIZE - 4}" rx="18" fill="#000" opacity="0.18"/>')
    out.append(f'<rect x="0" y="0" width="{SIZE - 4}" height="{SIZE - 4}" rx="18" fill="#FFFFFF" '
               f'stroke="#2B1A5E" stroke-width="4"/>')
    inset = 2
    for seat in range(4):
        ox, oy = YARD_ORIGIN[seat]
        x, y = ox * CELL + inset, oy * CELL + inset
        w = 6 * CELL - 2 * inset
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{w}" rx="14" fill="{SEAT_COLOURS[seat]}"/>')
        out.append(f'<rect x="{x + 30}" y="{y + 30}" width="{w - 60}" height="{w - 60}" rx="16" fill="#FFFFFF" '
                   f'stroke="{SEAT_DARK[seat]}" stroke-width="2"/>')
        for px, py in yard_places(seat):
            out.append(f'<circle cx="{px * CELL}" cy="{py * CELL}" r="19" fill="{SEAT_LIGHT[seat]}" '
                       f'stroke="{SEAT_COLOURS[seat]}" stroke-width="4"/>')
    for index, (gx, gy) in enumerate(CELLS):
        fill = "#FFFFFF"
        if index >= 52:
            fill = SEAT_COLOURS[(index - 52) // 5]
        elif index in STARTS:
            fill = SEAT_COLOURS[STARTS.index(index)]
        out.append(f'<rect x="{gx * CELL}" y="{gy * CELL}" width="{CELL}" height="{CELL}" fill="{fill}" '
                   f'stroke="#5A4A7A" stroke-width="1.2"/>')
        cx, cy = gx * CELL + CELL / 2, gy * CELL + CELL / 2
        if index in STARS:
            out.append(star(cx, cy, 15, 6.5, "none", "#8C7FA8"))
        if index in STARTS:
            out.append(star(cx, cy, 14, 6, "#FFFFFF"))
    for seat, pts in GOAL_TRIANGLES.items():
        p = " ".join(f"{x * CELL},{y * CELL}" for x, y in pts)
        out.append(f'<polygon points="{p}" fill="{SEAT_COLOURS[seat]}" stroke="#FFFFFF" stroke-width="2"/>')
    out.append(f'<rect x="{6 * CELL}" y="{6 * CELL}" width="{3 * CELL}" height="{3 * CELL}" fill="none" '
               f'stroke="#2B1A5E" stroke-width="2"/>')
    return "\n".join(out)


def write_board():
    body = board_body()
    # The tiles turn a quarter anticlockwise per own seat number, so the own yard is always
    # bottom-left; the picture turns with them (SVG angles run clockwise, y pointing down).
    angles = {0: None, 1: 270, 2: 180, 3: 90}
    for seat in range(4):
        angle = angles[seat]
        g = f'<g transform="rotate({angle} {SIZE / 2} {SIZE / 2})">' if angle else "<g>"
        write(f"board/board_seat{seat}.svg", svg(SIZE, SIZE, f"{g}\n{body}\n</g>"))


def write_layout_header():
    def pts(items):
        return ", ".join(f"{{{x + 0.5:.1f}f, {y + 0.5:.1f}f}}" if isinstance(x, int) else f"{{{x:.2f}f, {y:.2f}f}}"
                         for x, y in items)
    cells = ",\n    ".join(f"{{{gx + 0.5:.1f}f, {gy + 0.5:.1f}f}}" for gx, gy in CELLS)
    yards = ",\n    ".join("{{" + ", ".join(f"{{{x:.2f}f, {y:.2f}f}}" for x, y in yard_places(s)) + "}}"
                           for s in range(4))
    goals = ", ".join(f"{{{x:.2f}f, {y:.2f}f}}" for x, y in (goal_place(s) for s in range(4)))
    write("../client/style/board_layout.h", f"""// Where things stand on the board art (board/board_seat0.svg), in board cells: the board is 15 x 15,
// x to the right and y downwards from its top-left corner, seat 0's yard bottom-left. Generated by
// assets/tools/make_art.py together with the board pictures; do not edit by hand.
#pragma once

#include <array>

namespace Kelmir::Style::BoardLayout {{

struct Point {{
    float x;
    float y;
}};

constexpr float Size = 15;

// Centre of cell i: 0..51 the shared track, 52..71 the four home columns.
constexpr std::array<Point, 72> Cells{{{{
    {cells}}}}};

// The four yard places of each seat, element n for pawn n.
constexpr std::array<std::array<Point, 4>, 4> YardPlaces{{{{
    {yards}}}}};

// Centre of each seat's goal triangle.
constexpr std::array<Point, 4> GoalPlaces{{{{{goals}}}}};

// Track cells drawn as safe (the seats' start cells and the stars).
constexpr std::array<int, 8> SafeCells{{{{1, 9, 14, 22, 27, 35, 40, 48}}}};

}}  // namespace Kelmir::Style::BoardLayout
""")


# --- Pawns ---------------------------------------------------------------------------------------

def write_pawns():
    for seat in range(4):
        c, light, dark = SEAT_COLOURS[seat], SEAT_LIGHT[seat], SEAT_DARK[seat]
        defs = (f'<radialGradient id="body" cx="0.38" cy="0.3" r="0.75"><stop offset="0" stop-color="{light}"/>'
                f'<stop offset="0.45" stop-color="{c}"/><stop offset="1" stop-color="{dark}"/></radialGradient>'
                '<filter id="soft" x="-50%" y="-50%" width="200%" height="200%">'
                '<feGaussianBlur stdDeviation="3"/></filter>')
        body = f"""<ellipse cx="40" cy="90" rx="26" ry="7" fill="#000" opacity="0.35" filter="url(#soft)"/>
<path d="M40 6 C54 6 62 17 62 29 C62 39 56 46 50 50 L58 80 C59 85 55 88 50 88 L30 88 C25 88 21 85 22 80 L30 50
C24 46 18 39 18 29 C18 17 26 6 40 6 Z" fill="url(#body)" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>
<path d="M40 6 C54 6 62 17 62 29 C62 39 56 46 50 50 L58 80 C59 85 55 88 50 88 L30 88 C25 88 21 85 22 80 L30 50
C24 46 18 39 18 29 C18 17 26 6 40 6 Z" fill="none" stroke="{dark}" stroke-width="2" stroke-linejoin="round"/>
<circle cx="40" cy="29" r="11" fill="#FFFFFF" opacity="0.9"/>
<circle cx="40" cy="29" r="6" fill="{c}"/>
<ellipse cx="33" cy="19" rx="6" ry="4" fill="#FFFFFF" opacity="0.55"/>"""
        write(f"pawns/pawn_{SEAT_NAMES[seat]}.svg", svg(80, 100, body, defs))


# --- Dice ----------------------------------------------------------------------------------------

PIPS = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
        4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
        6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}


def dice_face(value, angle=0, motion=False):
    defs = ('<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF"/>'
            '<stop offset="1" stop-color="#E4E0EE"/></linearGradient>'
            '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="3"/></filter>')
    pips = "".join(f'<circle cx="{50 + dx * 21}" cy="{50 + dy * 21}" r="{10 if value == 1 else 8}" '
                   f'fill="{"#E53935" if value == 1 else "#2B1A5E"}"/>' for dx, dy in PIPS[value])
    lines = ""
    if motion:
        lines = ('<g stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.7">'
                 '<line x1="2" y1="30" x2="12" y2="26"/><line x1="0" y1="52" x2="10" y2="50"/>'
                 '<line x1="4" y1="74" x2="13" y2="72"/></g>')
    body = f"""<rect x="14" y="18" width="76" height="76" rx="16" fill="#000" opacity="0.3" filter="url(#soft)"/>
<g transform="rotate({angle} 50 50)">
<rect x="12" y="12" width="76" height="76" rx="16" fill="url(#face)" stroke="#2B1A5E" stroke-width="3"/>
{pips}
</g>
{lines}"""
    return svg(100, 100, body, defs)


def write_dice():
    for v in range(1, 7):
        write(f"dice/dice_{v}.svg", dice_face(v))
    for i, (angle, face) in enumerate([(18, 3), (40, 5), (62, 2), (80, 6)], start=1):
        write(f"dice/dice_roll_{i}.svg", dice_face(face, angle, motion=True))


# --- Marks, sprites, timer -----------------------------------------------------------------------

def write_marks():
    heart = ('<path d="M50 88 C18 66 6 48 6 31 C6 17 17 8 29 8 C38 8 45 13 50 21 C55 13 62 8 71 8 C83 8 94 17 94 31 '
             'C94 48 82 66 50 88 Z" fill="#F03A47" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>'
             '<ellipse cx="30" cy="28" rx="9" ry="6" fill="#FFFFFF" opacity="0.5"/>')
    write("marks/life.svg", svg(100, 96, heart))
    empty = ('<path d="M50 88 C18 66 6 48 6 31 C6 17 17 8 29 8 C38 8 45 13 50 21 C55 13 62 8 71 8 C83 8 94 17 94 31 '
             'C94 48 82 66 50 88 Z" fill="#000" opacity="0.25" stroke="#FFFFFF" stroke-width="5" '
             'stroke-linejoin="round"/>')
    write("marks/life_empty.svg", svg(100, 96, empty))
    # Drawn white: labels tint sprites with the text colour around them.
    rupee = ('<path d="M10 10 H62 M10 30 H62 M22 10 C58 10 58 52 22 52 H14 L52 92" fill="none" stroke="#FFFFFF" '
             'stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    write("sprites/rupee.svg", svg(70, 100, rupee))
    ring = ('<circle cx="50" cy="50" r="44" fill="none" stroke="#FFFFFF" stroke-width="10"/>')
    write("marks/timer_ring.svg", svg(100, 100, ring))
    badge = ('<rect x="2" y="2" width="96" height="36" rx="18" fill="#FFFFFF"/>')
    write("marks/pill.svg", svg(100, 40, badge))


# --- Avatars -------------------------------------------------------------------------------------

AVATARS = [("#7E57C2", "#FFCC80", "#4E342E"), ("#26A69A", "#F5C6A5", "#212121"), ("#EF5350", "#FFE0B2", "#6D4C41"),
           ("#42A5F5", "#D7A27A", "#1B1B1B"), ("#FFB300", "#F2C9A0", "#8D6E63"), ("#EC407A", "#FFDAB9", "#3E2723"),
           ("#66BB6A", "#C68E6A", "#263238"), ("#5C6BC0", "#EFC3A4", "#BF360C")]


def write_avatars():
    for i, (bg, skin, hair) in enumerate(AVATARS, start=1):
        long_hair = i % 2 == 0
        hair_shape = ('<path d="M26 46 C24 22 76 22 74 46 L74 70 C70 60 68 50 66 44 C58 40 42 40 34 44 C32 50 30 60 26 70 Z" '
                      f'fill="{hair}"/>' if long_hair else
                      f'<path d="M30 42 C30 22 70 22 70 42 C64 34 36 34 30 42 Z" fill="{hair}"/>')
        body = f"""<circle cx="50" cy="50" r="50" fill="{bg}"/>
<path d="M16 92 C20 72 34 66 50 66 C66 66 80 72 84 92 C74 98 62 100 50 100 C38 100 26 98 16 92 Z" fill="#FFFFFF" opacity="0.9"/>
<rect x="43" y="56" width="14" height="14" rx="5" fill="{skin}"/>
<circle cx="50" cy="44" r="19" fill="{skin}"/>
{hair_shape}
<circle cx="43" cy="46" r="2.4" fill="#2B1A1A"/><circle cx="57" cy="46" r="2.4" fill="#2B1A1A"/>
<path d="M44 54 C47 57 53 57 56 54" fill="none" stroke="#2B1A1A" stroke-width="2.2" stroke-linecap="round"/>"""
        write(f"avatars/avatar_{i}.svg", svg(100, 100, body))


# --- Icons (white, tinted when drawn) ------------------------------------------------------------

def icon(body):
    return svg(48, 48, f'<g fill="none" stroke="#FFFFFF" stroke-width="3.2" stroke-linecap="round" '
                       f'stroke-linejoin="round">{body}</g>')


ICONS = {
    "tabs/home": '<path d="M6 22 L24 7 L42 22"/><path d="M11 19 V41 H37 V19"/><path d="M20 41 V29 H28 V41"/>',
    "tabs/wallet": '<rect x="6" y="12" width="36" height="28" rx="5"/><path d="M10 12 L32 5 L35 12"/>'
                   '<path d="M42 22 H32 A4 4 0 0 0 32 30 H42"/><circle cx="33" cy="26" r="0.8" fill="#FFFFFF"/>',
    "tabs/leaderboard": '<rect x="5" y="24" width="11" height="17" rx="2"/><rect x="18.5" y="12" width="11" height="29" rx="2"/>'
                        '<rect x="32" y="19" width="11" height="22" rx="2"/><path d="M24 4 L25.5 7 L29 7.5 L26.5 9.8 L27 13 L24 11.4 L21 13 L21.5 9.8 L19 7.5 L22.5 7 Z" stroke-width="1.6"/>',
    "tabs/refer": '<rect x="6" y="18" width="36" height="23" rx="3"/><path d="M4 12 H44 V18 H4 Z"/><path d="M24 12 V41"/>'
                  '<path d="M24 12 C18 2 8 6 14 12 M24 12 C30 2 40 6 34 12"/>',
    "tabs/profile": '<circle cx="24" cy="16" r="8"/><path d="M8 42 C9 31 16 27 24 27 C32 27 39 31 40 42"/>',
    "transactions/deposit": '<path d="M24 5 V27"/><path d="M15 19 L24 28 L33 19"/><path d="M7 30 V40 H41 V30"/>',
    "transactions/withdraw": '<path d="M24 28 V6"/><path d="M15 14 L24 5 L33 14"/><path d="M7 30 V40 H41 V30"/>',
    "transactions/win": '<path d="M15 7 H33 V18 A9 9 0 0 1 15 18 Z"/><path d="M15 10 H8 C8 18 12 21 15 21 M33 10 H40 C40 18 36 21 33 21"/>'
                        '<path d="M24 27 V34"/><path d="M16 41 H32 L30 34 H18 Z"/>',
    "transactions/entry": '<path d="M6 15 H42 V21 A3 3 0 0 0 42 27 V33 H6 V27 A3 3 0 0 0 6 21 Z"/><path d="M30 15 V33" stroke-dasharray="3 3"/>',
    "transactions/refund": '<path d="M38 24 A14 14 0 1 1 33 13"/><path d="M34 5 L34 14 L25 14"/>'
                           '<path d="M21 19 H28 M21 24 H28 M24 19 C29 19 29 26 24 26 H22 L28 31"/>',
    "transactions/bonus": '<rect x="7" y="18" width="34" height="22" rx="3"/><path d="M5 12 H43 V18 H5 Z"/><path d="M24 12 V40"/>'
                          '<path d="M24 12 L17 5 M24 12 L31 5"/>',
    "transactions/tax": '<path d="M11 5 H31 L38 12 V43 H11 Z"/><path d="M31 5 V12 H38"/><path d="M18 33 L31 20"/>'
                        '<circle cx="19" cy="21" r="2.5"/><circle cx="30" cy="32" r="2.5"/>',
}


def write_icons():
    for name, body in ICONS.items():
        write(f"icons/{name}.svg", icon(body))


if __name__ == "__main__":
    write_board()
    write_layout_header()
    write_pawns()
    write_dice()
    write_marks()
    write_avatars()
    write_icons()
