#!/usr/bin/env python3
"""Draws the tray updater's pictures as SVG, in the launcher's style (glossy
gradient badges with white line glyphs, see make_assets.py).

PngImage_1 to PngImage_6 are the popup's 18 x 18 pictures (empty and ticked
check box, close button, download arrow, green tick, globe with a red cross);
PngImage_7 to PngImage_18 are the 16 x 16 tray frames: two circling arrows,
a twelfth of a turn apart, turning from green through yellow and orange and
back. Run it from anywhere; it rewrites resources/tray/*.svg.
"""

import colorsys
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "tray")


def svg(size, defs, body):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{size}" height="{size}" viewBox="0 0 {size} {size}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def lin(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}" stop-opacity="1"/>'
            f'<stop offset="1" stop-color="{bottom}" stop-opacity="1"/></linearGradient>')


def badge(size, top, bottom, edge):
    """A round glossy badge filling the picture."""
    c = size / 2
    r = c - 1
    defs = lin("b", top, bottom) + lin("g", "#ffffff", "#ffffff")
    body = (f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#b)" stroke="{edge}" stroke-width="1"/>'
            f'<path d="M{c - r * 0.75:.2f} {c - r * 0.15:.2f} A{r * 0.78:.2f} {r * 0.6:.2f} 0 0 1 '
            f'{c + r * 0.75:.2f} {c - r * 0.15:.2f} Z" fill="#ffffff" opacity="0.35"/>')
    return defs, body


def stroke(d, colour="#ffffff", width=2.0):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def check_box(ticked):
    defs = lin("b", "#ffffff", "#dfe4ea")
    body = '<rect x="2.5" y="2.5" width="13" height="13" rx="2.5" fill="url(#b)" stroke="#6f7c8c" stroke-width="1"/>'
    if ticked:
        body += stroke("M5.2 9.3 L8 12 L13 6", "#1f8a4c", 2.2)
    return svg(18, defs, body)


def close_button():
    defs, body = badge(18, "#f27a6f", "#b8322a", "#7d1f19")
    body += stroke("M6.2 6.2 L11.8 11.8 M11.8 6.2 L6.2 11.8", width=1.9)
    return svg(18, defs, body)


def download_arrow():
    defs, body = badge(18, "#4fa3f7", "#1d5fb8", "#174a8c")
    body += stroke("M9 4.2 V11.4 M5.9 8.6 L9 11.7 L12.1 8.6 M5.2 13.8 H12.8", width=1.7)
    return svg(18, defs, body)


def green_tick():
    defs, body = badge(18, "#5fd08a", "#1f8a4c", "#17673a")
    body += stroke("M5 9.3 L7.9 12.1 L13 6.3", width=2.1)
    return svg(18, defs, body)


def globe_cross():
    defs, body = badge(18, "#4fa3f7", "#1d5fb8", "#174a8c")
    body += stroke("M3.2 9 H14.8 M9 3.2 C6.4 5.8 6.4 12.2 9 14.8 M9 3.2 C11.6 5.8 11.6 12.2 9 14.8", width=1.1)
    body += stroke("M10.8 10.8 L16 16 M16 10.8 L10.8 16", "#ffffff", 3.2)
    body += stroke("M10.8 10.8 L16 16 M16 10.8 L10.8 16", "#d62b20", 1.8)
    return svg(18, defs, body)


def frame_colour(i):
    """Green (hue 140) to orange (hue 30) over the first half, and back."""
    t = i / 6 if i <= 6 else (12 - i) / 6
    hue = (140 - 110 * t) / 360
    r, g, b = colorsys.hls_to_rgb(hue, 0.42, 0.85)
    dark = colorsys.hls_to_rgb(hue, 0.28, 0.85)
    return ("#%02x%02x%02x" % tuple(round(v * 255) for v in (r, g, b)),
            "#%02x%02x%02x" % tuple(round(v * 255) for v in dark))


def arrows(i):
    """Two arrows chasing each other round the centre, turned by i twelfths."""
    light, dark = frame_colour(i)
    c, r = 8.0, 5.2
    body = ""
    for half in (0, 180):
        a0 = math.radians(half + i * 30 + 20)
        a1 = math.radians(half + i * 30 + 150)
        x0, y0 = c + r * math.cos(a0), c + r * math.sin(a0)
        x1, y1 = c + r * math.cos(a1), c + r * math.sin(a1)
        arc = f"M{x0:.2f} {y0:.2f} A{r} {r} 0 0 1 {x1:.2f} {y1:.2f}"
        # The head points along the turn, at the arc's end.
        tx, ty = -math.sin(a1), math.cos(a1)
        nx, ny = math.cos(a1), math.sin(a1)
        hx, hy = x1 + tx * 2.6, y1 + ty * 2.6
        head = (f"M{hx:.2f} {hy:.2f} L{x1 + nx * 2.3:.2f} {y1 + ny * 2.3:.2f} "
                f"L{x1 - nx * 2.3:.2f} {y1 - ny * 2.3:.2f} Z")
        body += stroke(arc, "#ffffff", 3.6) + stroke(arc, dark, 2.4) + stroke(arc, light, 1.4)
        body += f'<path d="{head}" fill="{light}" stroke="{dark}" stroke-width="0.8" stroke-linejoin="round"/>'
    return svg(16, "", body)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = [check_box(False), check_box(True), close_button(), download_arrow(), green_tick(),
                globe_cross()] + [arrows(i) for i in range(12)]
    for n, text in enumerate(pictures, start=1):
        with open(os.path.join(OUT, f"PngImage_{n}.svg"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
