#!/usr/bin/env python3
"""Writes the drawing benchmark's corpus: small icons, a detailed illustration
and a map of many paths. Deterministic: the same files on every run.

    bench/corpus/generate.py [FOLDER]   (default: the folder of this script)
"""
import math
import os
import random
import sys


def icon_files():
    """Eight 24-unit icons drawn at 64 px, in the style of common icon sets."""
    head = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 24 24" '
            'fill="none" stroke="#1f2937" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">\n')
    bodies = {
        "home": '<path d="M3 9l9-7 9 7v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/>\n<polyline points="9 22 9 12 15 12 15 22"/>',
        "search": '<circle cx="11" cy="11" r="8"/>\n<line x1="21" y1="21" x2="16.65" y2="16.65"/>',
        "settings": '<circle cx="12" cy="12" r="3"/>\n<path d="M19.4 15a1.65 1.65 0 0 0 .33 1.82l.06.06a2 2 0 0 1 0 2.83 '
                    '2 2 0 0 1-2.83 0l-.06-.06a1.65 1.65 0 0 0-1.82-.33 1.65 1.65 0 0 0-1 1.51V21a2 2 0 0 1-2 2 2 2 0 '
                    '0 1-2-2v-.09A1.65 1.65 0 0 0 9 19.4a1.65 1.65 0 0 0-1.82.33l-.06.06a2 2 0 0 1-2.83 0 2 2 0 0 1 '
                    '0-2.83l.06-.06a1.65 1.65 0 0 0 .33-1.82 1.65 1.65 0 0 0-1.51-1H3a2 2 0 0 1-2-2 2 2 0 0 1 2-2h.09'
                    'A1.65 1.65 0 0 0 4.6 9a1.65 1.65 0 0 0-.33-1.82l-.06-.06a2 2 0 0 1 0-2.83 2 2 0 0 1 2.83 0l.06.06'
                    'a1.65 1.65 0 0 0 1.82.33H9a1.65 1.65 0 0 0 1-1.51V3a2 2 0 0 1 2-2 2 2 0 0 1 2 2v.09a1.65 1.65 0 0 '
                    '0 1 1.51 1.65 1.65 0 0 0 1.82-.33l.06-.06a2 2 0 0 1 2.83 0 2 2 0 0 1 0 2.83l-.06.06a1.65 1.65 0 0 '
                    '0-.33 1.82V9a1.65 1.65 0 0 0 1.51 1H21a2 2 0 0 1 2 2 2 2 0 0 1-2 2h-.09a1.65 1.65 0 0 0-1.51 1z"/>',
        "calendar": '<rect x="3" y="4" width="18" height="18" rx="2" ry="2"/>\n<line x1="16" y1="2" x2="16" y2="6"/>\n'
                    '<line x1="8" y1="2" x2="8" y2="6"/>\n<line x1="3" y1="10" x2="21" y2="10"/>',
        "heart": '<path fill="#e11d48" stroke="none" d="M20.84 4.61a5.5 5.5 0 0 0-7.78 0L12 5.67l-1.06-1.06a5.5 5.5 0 0 '
                 '0-7.78 7.78l1.06 1.06L12 21.23l7.78-7.78 1.06-1.06a5.5 5.5 0 0 0 0-7.78z"/>',
        "star": '<polygon fill="#f59e0b" points="12 2 15.09 8.26 22 9.27 17 14.14 18.18 21.02 12 17.77 5.82 21.02 7 '
                '14.14 2 9.27 8.91 8.26 12 2"/>',
        "mail": '<path d="M4 4h16c1.1 0 2 .9 2 2v12c0 1.1-.9 2-2 2H4c-1.1 0-2-.9-2-2V6c0-1.1.9-2 2-2z"/>\n'
                '<polyline points="22,6 12,13 2,6"/>',
        "chart": '<line x1="18" y1="20" x2="18" y2="10"/>\n<line x1="12" y1="20" x2="12" y2="4"/>\n'
                 '<line x1="6" y1="20" x2="6" y2="14"/>\n<rect x="2" y="20" width="20" height="1" fill="#1f2937"/>',
    }
    return {f"icon-{name}.svg": head + body + "\n</svg>\n" for name, body in bodies.items()}


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def illustration(rnd):
    """A 800x600 landscape: sky gradient, hills of curves, trees, a house with
    dashed outlines, clouds of overlapping translucent circles, text-free."""
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">',
           '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#60a5fa"/><stop offset="1" stop-color="#e0f2fe"/></linearGradient></defs>',
           '<rect width="800" height="600" fill="url(#sky)"/>',
           '<circle cx="660" cy="110" r="60" fill="#fde047" stroke="#facc15" stroke-width="8"/>']
    for layer, colour in enumerate(["#4d7c0f", "#65a30d", "#84cc16"]):
        y = 330 + layer * 70
        d = [f"M0 {y}"]
        x = 0
        while x < 800:
            nx = x + rnd.uniform(80, 160)
            d.append(f"Q{fmt((x + nx) / 2)} {fmt(y - rnd.uniform(20, 90))} {fmt(nx)} {fmt(y + rnd.uniform(-15, 15))}")
            x = nx
        d.append("L800 600 L0 600 Z")
        out.append(f'<path d="{" ".join(d)}" fill="{colour}" stroke="#365314" stroke-width="1.5"/>')
    for _ in range(60):
        x, y, s = rnd.uniform(0, 800), rnd.uniform(380, 580), rnd.uniform(0.6, 1.4)
        out.append(f'<g transform="translate({fmt(x)} {fmt(y)}) scale({fmt(s)})">'
                   '<rect x="-4" y="-10" width="8" height="30" fill="#78350f"/>'
                   '<path d="M0 -70 L28 -10 L-28 -10 Z M0 -50 L32 5 L-32 5 Z" fill="#166534" fill-opacity="0.9" '
                   'stroke="#14532d" stroke-linejoin="round"/></g>')
    out.append('<g transform="translate(300 330) rotate(-2)">'
               '<rect width="180" height="120" fill="#fef3c7" stroke="#92400e" stroke-width="3"/>'
               '<polygon points="-15,0 90,-70 195,0" fill="#b91c1c" stroke="#7f1d1d" stroke-width="3"/>'
               '<rect x="75" y="60" width="32" height="60" fill="#92400e"/>'
               '<rect x="20" y="25" width="38" height="30" fill="#bfdbfe" stroke="#1e3a8a" stroke-dasharray="4 2"/>'
               '<rect x="125" y="25" width="38" height="30" fill="#bfdbfe" stroke="#1e3a8a" stroke-dasharray="4 2"/>'
               '</g>')
    for _ in range(12):
        cx, cy = rnd.uniform(40, 760), rnd.uniform(40, 220)
        out.append('<g fill="#fff" fill-opacity="0.8">' + "".join(
            f'<circle cx="{fmt(cx + rnd.uniform(-40, 40))}" cy="{fmt(cy + rnd.uniform(-12, 12))}" '
            f'r="{fmt(rnd.uniform(14, 30))}"/>' for _ in range(6)) + "</g>")
    for _ in range(40):
        x, y = rnd.uniform(0, 800), rnd.uniform(0, 300)
        out.append(f'<path d="M{fmt(x)} {fmt(y)} q6 -6 12 0 q6 -6 12 0" fill="none" stroke="#1e293b" '
                   'stroke-width="1.5" stroke-linecap="round"/>')
    for i in range(30):
        a = i * 12
        out.append(f'<ellipse cx="120" cy="480" rx="{fmt(20 + i)}" ry="{fmt(8 + i / 2)}" '
                   f'transform="rotate({a} 120 480)" fill="none" stroke="#f472b6" stroke-opacity="0.5"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def world_map(rnd):
    """A 1000x700 map of 1000 irregular regions, each a closed path of 16-40
    points, with borders, grouped by country with a transform."""
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="700" viewBox="0 0 1000 700">',
           '<rect width="1000" height="700" fill="#dbeafe"/>']
    palette = ["#fef9c3", "#dcfce7", "#fee2e2", "#e0e7ff", "#fae8ff", "#ffedd5", "#ccfbf1"]
    for country in range(40):
        ox, oy = rnd.uniform(0, 900), rnd.uniform(0, 620)
        out.append(f'<g transform="translate({fmt(ox)} {fmt(oy)})" stroke="#475569" stroke-width="0.6" '
                   f'fill="{palette[country % len(palette)]}">')
        for _ in range(25):
            cx, cy, r = rnd.uniform(0, 100), rnd.uniform(0, 80), rnd.uniform(4, 14)
            n = rnd.randint(16, 40)
            pts = []
            for k in range(n):
                a = 2 * math.pi * k / n
                rr = r * rnd.uniform(0.7, 1.3)
                pts.append(f"{fmt(cx + rr * math.cos(a))} {fmt(cy + rr * math.sin(a))}")
            out.append(f'<path d="M{pts[0]} L{" ".join(pts[1:])} Z"/>')
        out.append("</g>")
    for _ in range(40):
        pts = [(rnd.uniform(0, 1000), rnd.uniform(0, 700))]
        for _ in range(30):
            x, y = pts[-1]
            pts.append((x + rnd.uniform(-20, 20), y + rnd.uniform(-20, 20)))
        out.append('<polyline fill="none" stroke="#2563eb" stroke-width="1.2" points="' +
                   " ".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + '"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rnd = random.Random(20261212)
    files = icon_files()
    files["illustration-landscape.svg"] = illustration(rnd)
    files["map-regions.svg"] = world_map(rnd)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
