#!/usr/bin/env python3
"""Writes the interface's lettering as SVG sources (no <text>: every letter is a path).

The words on buttons, tabs, role banners and rank titles are drawn with one stroke font (the
capitals below, on a grid 10 units high) in thick round strokes with a dark outline, the style
of the wordmark. Each entry of WORDS becomes res-src/art/PATH.svg, which scripts/gen-res then
rasterises like any drawing; run this script again after changing a word or the font, and
commit the SVGs it writes:

    python3 res-src/art/lettering.py

The output depends only on this file (Python's standard library, no fonts).
"""

import math
import os

# ---- the stroke font ------------------------------------------------------------------------
# Each letter: (width, [path strings in font units, y down, cap height 10]). Curves are arcs of
# ellipses through arc() or quadratic curves.


def arc(cx, cy, rx, ry, a0, a1, move=True):
    """An elliptic arc from angle a0 to a1 (degrees, y down, 0 = right, clockwise positive)."""
    def pt(a):
        r = math.radians(a)
        return cx + rx * math.cos(r), cy + ry * math.sin(r)

    x0, y0 = pt(a0)
    x1, y1 = pt(a1)
    sweep = 1 if a1 > a0 else 0
    large = 1 if abs(a1 - a0) > 180 else 0
    head = f"M{x0:.2f},{y0:.2f} " if move else ""
    return head + f"A{rx:.2f},{ry:.2f} 0 {large},{sweep} {x1:.2f},{y1:.2f}"


FONT = {
    "A": (7.0, ["M0,10 L3.5,0 L7,10", "M1.4,6.4 L5.6,6.4"]),
    "B": (6.0, ["M0,5 L0,0 L3.2,0 Q5.4,0 5.4,2.5 Q5.4,5 3.2,5 L0,5 L0,10 L3.6,10 Q6,10 6,7.5 Q6,5 3.6,5"]),
    # "C" and "G": the open arc of "O", from the upper right round the left side.
    "C": (6.4, [arc(3.6, 5, 3.6, 5, -48, -312)]),
    "D": (6.6, ["M0,0 L0,10 L2.6,10 Q6.6,10 6.6,5 Q6.6,0 2.6,0 Z"]),
    "E": (5.4, ["M5.4,0 L0,0 L0,10 L5.4,10", "M0,5 L4.4,5"]),
    "F": (5.4, ["M5.4,0 L0,0 L0,10", "M0,5 L4.4,5"]),
    "G": (7.2, [arc(3.6, 5, 3.6, 5, -48, -360) + " L7.2,5.6 L4.2,5.6"]),
    "H": (6.0, ["M0,0 L0,10", "M6,0 L6,10", "M0,5 L6,5"]),
    "I": (0.0, ["M0,0 L0,10"]),
    "J": (4.6, ["M4.6,0 L4.6,7 Q4.6,10 2.3,10 Q0,10 0,7.6"]),
    "K": (6.0, ["M0,0 L0,10", "M5.8,0 L0,6.2", "M2.2,4.2 L6,10"]),
    "L": (5.0, ["M0,0 L0,10 L5,10"]),
    "M": (7.6, ["M0,10 L0,0 L3.8,7 L7.6,0 L7.6,10"]),
    "N": (6.2, ["M0,10 L0,0 L6.2,10 L6.2,0"]),
    "O": (7.2, ["M0,5 A3.6,5 0 1,1 7.2,5 A3.6,5 0 1,1 0,5 Z"]),
    "P": (5.8, ["M0,10 L0,0 L3.2,0 Q5.8,0 5.8,2.8 Q5.8,5.6 3.2,5.6 L0,5.6"]),
    "Q": (7.2, ["M0,5 A3.6,5 0 1,1 7.2,5 A3.6,5 0 1,1 0,5 Z", "M4.4,7.2 L7.2,10.4"]),
    "R": (6.0, ["M0,10 L0,0 L3.2,0 Q5.8,0 5.8,2.8 Q5.8,5.6 3.2,5.6 L0,5.6", "M3,5.6 L6,10"]),
    "S": (6.0, ["M5.6,1.6 Q4.8,0 3,0 Q0.4,0 0.4,2.6 Q0.4,4.5 3,5 Q6,5.5 6,7.5 Q6,10 3,10 Q1,10 0,8.3"]),
    "T": (6.4, ["M0,0 L6.4,0", "M3.2,0 L3.2,10"]),
    "U": (6.2, ["M0,0 L0,6.6 Q0,10 3.1,10 Q6.2,10 6.2,6.6 L6.2,0"]),
    "V": (6.6, ["M0,0 L3.3,10 L6.6,0"]),
    "W": (8.6, ["M0,0 L2.1,10 L4.3,3 L6.5,10 L8.6,0"]),
    "X": (6.2, ["M0,0 L6.2,10", "M6.2,0 L0,10"]),
    "Y": (6.4, ["M0,0 L3.2,5.2 L6.4,0", "M3.2,5.2 L3.2,10"]),
    "Z": (6.0, ["M0,0 L6,0 L0,10 L6,10"]),
    " ": (2.4, []),
}
GAP = 2.6  # units between letters (before the stroke width)


def layout(word):
    """(paths translated to their places, total width) in font units."""
    x = 0.0
    out = []
    for i, ch in enumerate(word):
        width, strokes = FONT[ch]
        for s in strokes:
            out.append((x, s))
        x += width + (GAP if i + 1 < len(word) else 0.0)
    return out, x


# ---- styles ---------------------------------------------------------------------------------
# fill_top/fill_low: the letters' gradient; ink: the outline; glow: an optional soft light.
STYLES = {
    "white": ("@white", "@panel", "@ink"),
    "gold": ("@gold_light", "@warm", "@ink"),
    "grey": ("@lock_light", "@lock", "@lock_dark"),
    "muted": ("@panel", "@panel_edge", "@panel_deep"),
    "green": ("@button_light", "@button", "@button_deep"),
    "blue": ("@gem_light", "@blue", "@blue_deep"),
    "silver": ("@silver_light", "@silver_dark", "@silver_deep"),
    "copper": ("@copper_light", "@copper", "@copper_deep"),
}


def letters_svg(word, height, style, stroke=None, pad=None):
    """An SVG document of word, height px tall (cap height plus the outline)."""
    scale = height / 14.0  # cap height 10 units of a 14-unit box (outline and shadow around)
    sw = stroke if stroke is not None else 2.0  # stroke width in font units
    ow = sw * 0.55  # outline on each side
    placed, w = layout(word)
    margin = sw / 2 + ow + 0.6
    pad = pad if pad is not None else 0.0
    box_w = (w + 2 * margin + 2 * pad) * scale
    box_h = height
    top, low, ink = STYLES[style]
    ox = margin + pad
    oy = (14.0 - 10.0) / 2
    d = " ".join(_shift(s, dx) for dx, s in placed)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{math.ceil(box_w)}" height="{box_h}" viewBox="0 0 {math.ceil(box_w) / scale:.3f} 14">
  <!-- Lettering "{word}", written by res-src/art/lettering.py (edit the word there). -->
  <defs>
    <linearGradient id="fill" x1="0" y1="{oy:.2f}" x2="0" y2="{oy + 10:.2f}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="1" stop-color="{low}"/>
    </linearGradient>
  </defs>
  <g transform="translate({ox:.3f},{oy:.3f})" fill="none" stroke-linecap="round" stroke-linejoin="round">
    <path d="{d}" stroke="@shadow" stroke-width="{sw + 2 * ow:.2f}" opacity="0.3" transform="translate(0,0.7)"/>
    <path d="{d}" stroke="{ink}" stroke-width="{sw + 2 * ow:.2f}"/>
    <path d="{d}" stroke="url(#fill)" stroke-width="{sw:.2f}"/>
  </g>
</svg>
"""


def banner_svg(word, colour, dark):
    """A ribbon banner in the role's colours with word on it in white lettering."""
    height = 44  # the lettering
    scale = height / 14.0
    sw = 2.2
    ow = sw * 0.55
    placed, w = layout(word)
    text_w = (w + sw + 2 * ow) * scale
    band_w = max(200.0, text_w + 70)
    total_w = band_w + 60
    total_h = 76
    x0 = (total_w - band_w) / 2
    d = " ".join(_shift(s, dx) for dx, s in placed)
    tx = (total_w - text_w) / 2 / scale + (sw / 2 + ow)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{math.ceil(total_w)}" height="{total_h}" viewBox="0 0 {math.ceil(total_w)} {total_h}">
  <!-- The name banner "{word}", written by res-src/art/lettering.py (edit the word there). -->
  <path d="M4,22 L{x0 + 10:.1f},22 L{x0 + 10:.1f},66 L4,66 L20,44 Z" fill="@{dark}" stroke="@ink" stroke-width="3" stroke-linejoin="round"/>
  <path d="M{total_w - 4:.1f},22 L{x0 + band_w - 10:.1f},22 L{x0 + band_w - 10:.1f},66 L{total_w - 4:.1f},66 L{total_w - 20:.1f},44 Z" fill="@{dark}" stroke="@ink" stroke-width="3" stroke-linejoin="round"/>
  <rect x="{x0:.1f}" y="12" width="{band_w:.1f}" height="52" rx="10" fill="@{colour}" stroke="@ink" stroke-width="3"/>
  <rect x="{x0 + 10:.1f}" y="17" width="{band_w - 20:.1f}" height="10" rx="5" fill="@white" opacity="0.3"/>
  <g transform="scale({scale:.4f}) translate({tx:.3f},{(total_h / scale - 10) / 2:.3f})" fill="none" stroke-linecap="round" stroke-linejoin="round">
    <path d="{d}" stroke="@ink" stroke-width="{sw + 2 * ow:.2f}"/>
    <path d="{d}" stroke="@white" stroke-width="{sw:.2f}"/>
  </g>
</svg>
"""


def _shift(path, dx):
    """The path moved right by dx: every x of its commands (M, L, Q, A end points, Z)."""
    out = []
    tokens = path.replace(",", " ").split()
    i = 0
    cmd = None
    while i < len(tokens):
        t = tokens[i]
        if t[0].isalpha():
            cmd = t[0]
            rest = t[1:]
            if cmd == "Z":
                out.append("Z")
                i += 1
                continue
            if rest:
                tokens[i] = rest
            else:
                i += 1
                continue
            out.append(cmd)
        if cmd in ("M", "L"):
            x, y = float(tokens[i]), float(tokens[i + 1])
            out.append(f"{x + dx:.2f},{y:.2f}")
            i += 2
        elif cmd == "Q":
            x1, y1, x, y = (float(v) for v in tokens[i:i + 4])
            out.append(f"{x1 + dx:.2f},{y1:.2f} {x + dx:.2f},{y:.2f}")
            i += 4
        elif cmd == "A":
            rx, ry, rot, large, sweep, x, y = tokens[i:i + 7]
            out.append(f"{rx},{ry} {rot} {large},{sweep} {float(x) + dx:.2f},{float(y):.2f}")
            i += 7
        else:
            raise ValueError(f"unknown command {cmd} in {path}")
    return " ".join(out).replace("M ", "M").replace("L ", "L").replace("Q ", "Q").replace("A ", "A")


# ---- the words ------------------------------------------------------------------------------
# (output path under res-src/art, word, height in px, style, stroke width in font units)
WORDS = [
    ("ui/res/maint/star.svg", "PLAY", 52, "white", 2.2),
    ("ui/res/ts/go.svg", "GO", 52, "white", 2.2),
    ("ui/res/maint/choice.svg", "CHOOSE", 34, "white", 2.1),
    ("ui/res/ts/choice.svg", "CHOSEN", 34, "grey", 2.1),
    ("ui/res/maint/word_unlock.svg", "UNLOCK", 34, "white", 2.1),
    ("ui/res/maint/word_buy.svg", "BUY", 34, "white", 2.1),
    ("ui/res/maint/word_upgrade.svg", "UPGRADE", 30, "white", 2.1),
    ("ui/res/shop/buy.svg", "BUY", 30, "white", 2.1),
    ("ui/res/selectItem/sword_shiyong.svg", "ON", 30, "white", 2.2),
    ("ui/res/selectItem/sword_jinyong.svg", "OFF", 30, "muted", 2.2),
    ("ui/res/maint/word_story_big.svg", "STORY", 40, "white", 2.2),
    ("ui/res/maint/word_story_small.svg", "STORY", 30, "muted", 2.0),
    ("ui/res/maint/word_endless_big.svg", "ENDLESS", 40, "white", 2.2),
    ("ui/res/maint/word_endless_small.svg", "ENDLESS", 30, "muted", 2.0),
    ("ui/res/maint/word_role.svg", "ROLES", 24, "white", 2.2),
    ("ui/res/maint/word_shop.svg", "SHOP", 24, "white", 2.2),
    ("ui/res/maint/word_task.svg", "TASKS", 24, "white", 2.2),
    ("ui/res/maint/word_vip.svg", "VIP", 24, "white", 2.2),
    ("ui/res/maint/word_free.svg", "FREE", 24, "gold", 2.2),
    ("ui/res/maint/word_max.svg", "MAX", 30, "gold", 2.2),
    ("ui/res/rank/title_1.svg", "LEGEND", 28, "gold", 2.1),
    ("ui/res/rank/title_2.svg", "SKY KING", 28, "gold", 2.1),
    ("ui/res/rank/title_3.svg", "CHAMPION", 28, "gold", 2.1),
    ("ui/res/rank/title_4.svg", "MASTER", 28, "silver", 2.1),
    ("ui/res/rank/title_5.svg", "EXPERT", 28, "silver", 2.1),
    ("ui/res/rank/title_6.svg", "HIGH FLYER", 28, "silver", 2.1),
    ("ui/res/rank/title_7.svg", "CLIMBER", 28, "copper", 2.1),
    ("ui/res/rank/title_8.svg", "JUMPER", 28, "copper", 2.1),
    ("ui/res/rank/title_9.svg", "HOPPER", 28, "copper", 2.1),
    ("ui/res/rank/title_10.svg", "ROOKIE", 28, "copper", 2.1),
]


# The roles' name banners: (output path, name, ribbon colour, its dark edge).
BANNERS = [
    ("ui/res/maint/role_1.svg", "PIP", "cap", "cap_dark"),
    ("ui/res/maint/role_2.svg", "ZIP", "r2_jacket", "r2_jacket_dark"),
    ("ui/res/maint/role_3.svg", "TOCK", "r3_vest", "r3_vest_dark"),
    ("ui/res/maint/role_4.svg", "BRUNO", "r4_vest", "r4_vest_dark"),
    ("ui/res/maint/role_5.svg", "AEGIS", "r5_tabard", "r5_tabard_dark"),
    ("ui/res/maint/role_6.svg", "GOLDIE", "r6_dress", "r6_dress_dark"),
    ("ui/res/maint/role_7.svg", "NIMBUS", "r7_jacket", "r7_jacket_dark"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    jobs = [(path, lambda w=word, h=height, st=style, sk=stroke: letters_svg(w, h, st, sk))
            for path, word, height, style, stroke in WORDS]
    jobs += [(path, lambda w=word, c=colour, d=dark: banner_svg(w, c, d)) for path, word, colour, dark in BANNERS]
    for path, make in jobs:
        target = os.path.join(here, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        text = make()
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            with open(target, "w", encoding="utf-8") as f:
                f.write(text)
            print(path)


if __name__ == "__main__":
    main()
