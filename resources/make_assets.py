#!/usr/bin/env python3
"""Draws the launcher's pictures as SVG and its three sounds as WAV.

Every picture is built from a handful of shapes (a disc, a rounded badge,
white line glyphs) and one palette, so that the set stays coherent. Run it
from anywhere; it rewrites resources/images/*.svg and resources/sounds/*.wav.
The SVGs use only what Qt's SVG renderer (SVG Tiny 1.2) draws: paths,
gradients and opacity, no filters or clip paths.
"""

import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "images")
SOUNDS = os.path.join(HERE, "sounds")

# Category accents: (light, dark) for gradients.
ACCENT = {
    "data": ("#4fa3f7", "#1d5fb8"),
    "video": ("#f0677a", "#b0263d"),
    "music": ("#5fd08a", "#1f8a4c"),
    "tools": ("#9aa8b8", "#4a5a6e"),
    "extras": ("#ffb347", "#d9731a"),
    "download": ("#b9c2cc", "#7b8794"),
}

# White line glyphs in a 24 x 24 box (stroked unless marked as filled).
GLYPHS = {
    "folder": ("M3 7.5 h6 l2 2.2 h10 v9.3 h-18 z", "fill"),
    "layers": ("M12 4 L21 8.5 L12 13 L3 8.5 Z M3 12.5 L12 17 L21 12.5 M3 16.5 L12 21 L21 16.5", "stroke"),
    "clock": ("M12 3.5 a8.5 8.5 0 1 0 0.01 0 Z M12 7 V12 L15.5 14.5", "stroke"),
    "iso": ("M6 3 h8 l5 5 v13 h-13 Z M14 3 v5 h5", "stroke"),
    "flame": ("M12 2.5 C14 7 18.5 9 18.5 14.5 C18.5 18.5 15.5 21.5 12 21.5 C8.5 21.5 5.5 18.5 5.5 14.5 "
              "C5.5 11 7.5 9.5 8.5 7.5 C9 10 10 11 11 11.5 C11 8 11 5 12 2.5 Z", "fill"),
    "copy": ("M8 3.5 h11 v13 h-11 Z M5 7.5 v13 h11", "stroke"),
    "film": ("M3.5 5 h17 v14 h-17 Z M7 5 v14 M17 5 v14 M3.5 9 h3.5 M3.5 15 h3.5 M17 9 h3.5 M17 15 h3.5", "stroke"),
    "note": ("M9 17.5 V5 L19 3 V15.5 M9 8.5 L19 6.5", "stroke", "M6.5 15 a2.8 2.4 0 1 0 0.01 0 Z M16.5 13 a2.8 2.4 0 1 0 0.01 0 Z"),
    "headphones": ("M4.5 15 V12 a7.5 7.5 0 0 1 15 0 V15", "stroke", "M3.5 13.5 h4 v7 h-4 Z M16.5 13.5 h4 v7 h-4 Z"),
    "play": ("M8 4.5 L19.5 12 L8 19.5 Z", "fill"),
    "magnifier": ("M10.5 3.5 a7 7 0 1 0 0.01 0 Z M15.5 15.5 L20.5 20.5", "stroke"),
    "photo": ("M3.5 5.5 h17 v13 h-17 Z M5.5 16.5 L10 11 L13.5 14.5 L15.5 12.5 L18.5 16.5", "stroke", "M16 9 a1.6 1.6 0 1 0 0.01 0 Z"),
    "convert": ("M4 9 H18 M14.5 5.5 L18 9 L14.5 12.5 M20 15 H6 M9.5 11.5 L6 15 L9.5 18.5", "stroke"),
    "check": ("M12 2.8 L19.5 6 V11.5 C19.5 16 16.3 19.5 12 21.2 C7.7 19.5 4.5 16 4.5 11.5 V6 Z M8.5 12 L11 14.5 L15.8 9.5", "stroke"),
    "eraser": ("M4 15.5 L12.5 7 L18.5 13 L12.5 19 H8 Z M9 19.5 H20 M8.5 11 L14.5 17", "stroke"),
    "gear": None,  # built by gear_path()
    "camera": ("M3.5 7.5 h11 v9 h-11 Z M14.5 10.5 L20.5 7.5 V16.5 L14.5 13.5", "stroke"),
    "download": ("M12 3.5 V15 M7 10.5 L12 15.5 L17 10.5 M5 19.5 H19", "stroke"),
    "star": ("M12 2.8 L14.6 8.9 L21.2 9.4 L16.2 13.7 L17.7 20.2 L12 16.8 L6.3 20.2 L7.8 13.7 L2.8 9.4 L9.4 8.9 Z", "fill"),
    "wrench": ("M14.5 3.5 a5 5 0 0 0 -4.6 6.8 L3.8 16.4 a2 2 0 0 0 2.8 2.8 L12.7 13.1 a5 5 0 0 0 6.8 -4.6 "
               "L16.6 11.4 L13.6 10.4 L12.6 7.4 L15.5 4.5 Z", "fill"),
    "globe": ("M12 3 a9 9 0 1 0 0.01 0 Z M3 12 H21 M12 3 C8 7 8 17 12 21 M12 3 C16 7 16 17 12 21", "stroke"),
}


def gear_path():
    teeth, outer, inner = 8, 9.5, 7.0
    pts = []
    for i in range(teeth * 4):
        ang = (i / (teeth * 4)) * 2 * math.pi
        r = outer if (i % 4) in (1, 2) else inner
        pts.append((12 + r * math.cos(ang), 12 + r * math.sin(ang)))
    d = "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"
    return d + " M12 8.8 a3.2 3.2 0 1 0 0.01 0 Z"


GLYPHS["gear"] = (gear_path(), "stroke")


def glyph(name, x, y, size, colour="#ffffff", width=2.0):
    """The glyph `name` scaled into a size x size box at x, y."""
    shape = GLYPHS[name]
    scale = size / 24.0
    sw = width / scale
    body = ""
    if shape[1] == "fill":
        body += f'<path d="{shape[0]}" fill="{colour}"/>'
    else:
        body += (f'<path d="{shape[0]}" fill="none" stroke="{colour}" stroke-width="{sw:.2f}" '
                 f'stroke-linecap="round" stroke-linejoin="round"/>')
    if len(shape) > 2:
        body += f'<path d="{shape[2]}" fill="{colour}"/>'
    return f'<g transform="translate({x:.2f} {y:.2f}) scale({scale:.4f})">{body}</g>'


def svg(w, h, defs, body):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def lin(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')


def rad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'


def disc(cx, cy, r, tint, hot, pale=False):
    """An optical disc: silver face, pastel sheen wedges (faint when `pale`), clear hub."""
    defs = rad("face", [(0, "#ffffff", 1), (0.55, "#e9edf2", 1), (1, tint, 1)], fx=0.35, fy=0.3)
    defs += rad("glow", [(0, "#fff6c8", 0.9 if hot else 0), (0.7, "#ffe48a", 0.35 if hot else 0),
                         (1, "#ffe48a", 0)])
    body = ""
    if hot:
        body += f'<circle cx="{cx}" cy="{cy}" r="{r * 1.38:.2f}" fill="url(#glow)"/>'
    body += f'<circle cx="{cx}" cy="{cy + 1.2}" r="{r:.2f}" fill="#000000" opacity="0.18"/>'
    body += f'<circle cx="{cx}" cy="{cy}" r="{r:.2f}" fill="url(#face)" stroke="#8793a3" stroke-width="1"/>'
    # Sheen: two opposite pastel wedges like light split on the data side.
    for a0, colour in ((200, "#9fd3ff"), (20, "#ffd1f0"), (110, "#d4ffd9"), (290, "#fff1b8")):
        a1 = a0 + 38
        p0 = (cx + r * 0.95 * math.cos(math.radians(a0)), cy + r * 0.95 * math.sin(math.radians(a0)))
        p1 = (cx + r * 0.95 * math.cos(math.radians(a1)), cy + r * 0.95 * math.sin(math.radians(a1)))
        body += (f'<path d="M{cx} {cy} L{p0[0]:.2f} {p0[1]:.2f} A{r * 0.95:.2f} {r * 0.95:.2f} 0 0 1 '
                 f'{p1[0]:.2f} {p1[1]:.2f} Z" fill="{colour}" opacity="{0.2 if pale else 0.55}"/>')
    body += f'<circle cx="{cx}" cy="{cy}" r="{r * 0.36:.2f}" fill="#f7f9fb" stroke="#aab4c0" stroke-width="0.8"/>'
    body += f'<circle cx="{cx}" cy="{cy}" r="{r * 0.16:.2f}" fill="#5d6978"/>'
    return defs, body


def badge(cx, cy, r, accent, hot, gname):
    light, dark = accent
    if hot:
        light, dark = lighten(light, 0.25), lighten(dark, 0.2)
    defs = lin("badge", [(0, light, 1), (1, dark, 1)])
    defs += lin("gloss", [(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)])
    body = f'<circle cx="{cx}" cy="{cy + 1}" r="{r:.2f}" fill="#000000" opacity="0.22"/>'
    body += f'<circle cx="{cx}" cy="{cy}" r="{r:.2f}" fill="url(#badge)" stroke="#ffffff" stroke-width="1.6"/>'
    body += (f'<path d="M{cx - r * 0.78:.2f} {cy - r * 0.1:.2f} A{r * 0.8:.2f} {r * 0.66:.2f} 0 0 1 '
             f'{cx + r * 0.78:.2f} {cy - r * 0.1:.2f} Z" fill="url(#gloss)"/>')
    g = r * 1.15
    body += glyph(gname, cx - g / 2, cy - g / 2, g, width=1.9)
    return defs, body


def lighten(hexcolour, amount):
    v = [int(hexcolour[i:i + 2], 16) for i in (1, 3, 5)]
    v = [round(c + (255 - c) * amount) for c in v]
    return "#" + "".join(f"{c:02x}" for c in v)


# Tile pictures: key -> (category, glyph, disc tint).
TILES = {
    "CREATEDATA": ("data", "folder", "#c9d3de"),
    "MULTISESSION": ("data", "layers", "#c9d3de"),
    "SCHEDULER": ("data", "clock", "#c9d3de"),
    "CREATEISO": ("data", "iso", "#c9d3de"),
    "BURNISO": ("data", "flame", "#c9d3de"),
    "COPYBLURAY": ("video", "copy", "#9db8ef"),
    "COPYDVD": ("video", "copy", "#e6d49a"),
    "CREATEDVD": ("video", "film", "#e6d49a"),
    "CREATEAUDIO": ("music", "note", "#c9d3de"),
    "COPYAUDIO": ("music", "copy", "#c9d3de"),
    "CREATEBLURAY": ("video", "film", "#9db8ef"),
    "CREATEMP3": ("music", "headphones", "#c9d3de"),
    "PLAYAUDIO": ("music", "play", "#c9d3de"),
    "PROBEWISE": ("tools", "magnifier", "#c9d3de"),
    "SLIDECRAFT": ("extras", "photo", "#c9d3de"),
    "REELSHIFT": ("extras", "convert", "#e6d49a"),
    "LAYERKIT": ("tools", "check", "#c9d3de"),
    "WIPEWELL": ("tools", "eraser", "#c9d3de"),
    "TUNER": ("tools", "gear", "#c9d3de"),
    "CLIPKEEP": ("extras", "camera", "#c9d3de"),
    "DISCTRANS": ("extras", "convert", "#9db8ef"),
}
# Every task has a download picture: its own, drawn as not yet installed.
DOWNLOADS = list(TILES)


def muted(accent, amount=0.65):
    """An accent pair drained towards a light grey: a program not yet installed."""
    def drain(hexcolour):
        v = [int(hexcolour[i:i + 2], 16) for i in (1, 3, 5)]
        grey = sum(v) / 3 * 0.55 + 0xb0 * 0.45
        return "#" + "".join(f"{round(c + (grey - c) * amount):02x}" for c in v)
    return drain(accent[0]), drain(accent[1])


def unique_ids(defs, body, badge_id, gloss_id):
    """Gradient ids must be unique within a file: renames those of one badge."""
    defs = defs.replace('id="badge"', f'id="{badge_id}"').replace('id="gloss"', f'id="{gloss_id}"')
    body = body.replace("url(#badge)", f"url(#{badge_id})").replace("url(#gloss)", f"url(#{gloss_id})")
    return defs, body


def tile(key, hot, download):
    """A task's picture: a disc with the task's badge. Not yet installed
    (`download`), the same picture drawn pale and grey, with a small download
    badge at its top right."""
    cat, gname, tint = TILES[key]
    ddefs, dbody = disc(31, 33, 25, "#d5dbe2" if download else tint, hot, pale=download)
    accent = muted(ACCENT[cat]) if download else ACCENT[cat]
    bdefs, bbody = unique_ids(*badge(52, 52, 13, accent, hot, gname), "b1", "b2")
    if download:
        xdefs, xbody = unique_ids(*badge(56, 13, 10, ACCENT["music"] if hot else ACCENT["data"], hot, "download"),
                                  "b3", "b4")
        bdefs += xdefs
        bbody += xbody
    return svg(70, 70, ddefs + bdefs, dbody + bbody)


def dock_item(cat, gname):
    light, dark = ACCENT[cat]
    defs = lin("bg", [(0, light, 1), (1, dark, 1)])
    defs += lin("gl", [(0, "#ffffff", 0.6), (1, "#ffffff", 0.05)])
    body = '<rect x="4" y="5" width="58" height="58" rx="14" fill="#000000" opacity="0.22"/>'
    body += f'<rect x="4" y="3" width="58" height="58" rx="14" fill="url(#bg)" stroke="{dark}" stroke-width="1"/>'
    body += '<path d="M5 17 C5 8 10 4 18 4 H48 C56 4 61 8 61 17 C45 24 21 24 5 17 Z" fill="url(#gl)"/>'
    body += glyph(gname, 17, 16, 32, width=2.6)
    return svg(66, 66, defs, body)


def background():
    w, h = 631, 361
    defs = rad("sky", [(0, "#ffffff", 1), (0.6, "#eef2f7", 1), (1, "#d3dbe5", 1)], cx=0.5, cy=0.42, r=0.75)
    defs += lin("ring", [(0, "#ffffff", 0.0), (0.5, "#9fb3c8", 0.35), (1, "#ffffff", 0.0)], 0, 0, 1, 0)
    defs += rad("web", [(0, "#ffffff", 1), (1, "#d9e2ec", 1)], fx=0.35, fy=0.3)
    body = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    # Soft concentric arcs around the middle, where the tiles sit.
    for r in (90, 140, 190, 240):
        body += (f'<ellipse cx="315" cy="190" rx="{r * 1.45:.0f}" ry="{r * 0.62:.0f}" fill="none" '
                 f'stroke="url(#ring)" stroke-width="1.2"/>')
    # The web-site hot spot at the top right: a small globe.
    body += '<circle cx="601" cy="24" r="15" fill="url(#web)" stroke="#9fb3c8" stroke-width="1"/>'
    body += glyph("globe", 589, 12, 24, colour="#5b7390", width=1.4)
    return svg(w, h, defs, body)


def bottom_decoration():
    w, h = 631, 119
    defs = lin("floor", [(0, "#d3dbe5", 1), (0.35, "#e9eef4", 1), (1, "#c3ccd7", 1)])
    defs += lin("shine", [(0, "#ffffff", 0.0), (0.5, "#ffffff", 0.9), (1, "#ffffff", 0.0)], 0, 0, 1, 0)
    body = f'<rect width="{w}" height="{h}" fill="url(#floor)"/>'
    # The shelf the dock's pictures stand on: the dock (at y 397 of the
    # window, this picture at 410) puts their base 104 pixels below its top.
    shelf = 397 + 104 - 410
    body += f'<rect x="40" y="{shelf - 1.5}" width="551" height="1.5" fill="url(#shine)"/>'
    body += f'<rect x="40" y="{shelf}" width="551" height="1" fill="#9fb0c3" opacity="0.35"/>'
    return svg(w, h, defs, body)


def title():
    w, h = 194, 41
    ddefs, dbody = disc(18, 19, 14, "#9db8ef", False)
    defs = ddefs + lin("txt", [(0, "#ffffff", 1), (1, "#dfe6ee", 1)])
    body = dbody
    body += ('<text x="40" y="26" font-family="DejaVu Sans, Tahoma, sans-serif" font-size="19" '
             'font-weight="bold" fill="#20262e" opacity="0.45">Discwright</text>')
    body += ('<text x="39" y="25" font-family="DejaVu Sans, Tahoma, sans-serif" font-size="19" '
             'font-weight="bold" fill="url(#txt)">Discwright</text>')
    body += ('<text x="40" y="37" font-family="DejaVu Sans, Tahoma, sans-serif" font-size="9" '
             'fill="#f2f5f8" opacity="0.85" letter-spacing="1.5">STARTER</text>')
    return svg(w, h, defs, body)


def close_button():
    defs = lin("c", [(0, "#f27a6f", 1), (1, "#b8322a", 1)])
    body = '<circle cx="11.5" cy="11.5" r="10.5" fill="url(#c)" stroke="#7d1f19" stroke-width="1"/>'
    body += '<path d="M3.5 9 A8.5 6 0 0 1 19.5 9 Z" fill="#ffffff" opacity="0.35"/>'
    body += ('<path d="M7.7 7.7 L15.3 15.3 M15.3 7.7 L7.7 15.3" stroke="#ffffff" stroke-width="2.2" '
             'stroke-linecap="round"/>')
    return svg(23, 23, defs, body)


def selection():
    defs = rad("s", [(0, "#ffffff", 0.95), (0.6, "#ffffff", 0.55), (1, "#ffffff", 0)])
    return svg(120, 120, defs, '<ellipse cx="60" cy="60" rx="58" ry="58" fill="url(#s)"/>')


def program_icon():
    ddefs, dbody = disc(32, 32, 28, "#9db8ef", False)
    bdefs, bbody = unique_ids(*badge(48, 48, 13, ACCENT["data"], False, "play"), "b1", "b2")
    return svg(64, 64, ddefs + bdefs, dbody + bbody)


def write(name, text):
    with open(os.path.join(IMAGES, name), "w", encoding="utf-8") as f:
        f.write(text)


RATE = 22050


def write_wav(name, samples):
    """Writes samples in -1..1 as a 16-bit mono WAV."""
    frames = b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in samples)
    with wave.open(os.path.join(SOUNDS, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def sound(name, partials, ms, volume):
    """A short, quiet tone burst with a fast attack and an exponential tail."""
    samples = []
    for i in range(int(RATE * ms / 1000)):
        t = i / RATE
        env = min(1.0, i / (RATE * 0.002)) * math.exp(-t * 1000 / (ms * 0.28))
        samples.append(sum(a * math.sin(2 * math.pi * f * t) for f, a in partials) * env * volume)
    write_wav(name, samples)


def chime(name, notes, ms, volume):
    """Soft bell notes, each (frequency, start in ms), ringing out over `ms`."""
    samples = []
    for i in range(int(RATE * ms / 1000)):
        t = i / RATE
        v = 0.0
        for f, start in notes:
            u = t - start / 1000
            if u >= 0:
                env = min(1.0, u / 0.003) * math.exp(-u * 1000 / (ms * 0.3))
                v += env * (0.8 * math.sin(2 * math.pi * f * u) + 0.2 * math.sin(4 * math.pi * f * u))
        samples.append(v * volume)
    write_wav(name, samples)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    os.makedirs(SOUNDS, exist_ok=True)
    for key in TILES:
        write(f"IMG_START_{key}.svg", tile(key, False, False))
        write(f"IMG_START_{key}_HOT.svg", tile(key, True, False))
    for key in DOWNLOADS:
        write(f"IMG_DOWNLOAD_{key}.svg", tile(key, False, True))
        write(f"IMG_DOWNLOAD_{key}_HOT.svg", tile(key, True, True))
    for name, (cat, g) in {"dock_data": ("data", "folder"), "dock_video": ("video", "film"),
                           "dock_music": ("music", "note"), "dock_tools": ("tools", "wrench"),
                           "dock_extras": ("extras", "star")}.items():
        write(f"{name}.svg", dock_item(cat, g))
    write("background.svg", background())
    write("bottom.svg", bottom_decoration())
    write("title.svg", title())
    write("close.svg", close_button())
    write("dock_selection.svg", selection())
    write("program_icon.svg", program_icon())
    sound("WAV_CLICK.wav", [(1800, 0.6), (3600, 0.25), (900, 0.15)], 35, 0.22)
    sound("WAV_FOCUS.wav", [(1320, 0.7), (2640, 0.2)], 45, 0.10)
    chime("WAV_BALLOON.wav", [(1568, 0), (2093, 55)], 150, 0.12)


if __name__ == "__main__":
    main()
