#!/usr/bin/env python3
"""Writes the tape buttons' pictures (normal 1xxx, pressed 3xxx), the program icon and the pen
cursor as XPM files. Run from this directory; the files are kept in the tree."""
W, H = 28, 24
PAL = {'.': '#D6D8DE', 'h': '#FFFFFF', 's': '#7A7E8A', 'd': '#3A3D46', 'g': '#23262E', 'r': '#D0312D', 'p': '#AEB2BC', ' ': 'None'}

def xpm(name, rows):
    used = sorted(set(''.join(rows)))
    head = '"%d %d %d 1",' % (len(rows[0]), len(rows), len(used))
    cols = ['"%s c %s",' % (c, PAL[c]) for c in used]
    body = ',\n'.join('"%s"' % r for r in rows)
    return '/* XPM */\nstatic const char *%s[] = {\n%s\n%s\n%s\n};\n' % (name, head, '\n'.join(cols), body)

def button(glyph, pressed):
    g = [[('p' if pressed else '.') for _ in range(W)] for _ in range(H)]
    for x in range(W):
        g[0][x] = 's' if pressed else 'h'
        g[H - 1][x] = 'h' if pressed else 'd'
    for y in range(H):
        g[y][0] = 's' if pressed else 'h'
        g[y][W - 1] = 'h' if pressed else 'd'
    off = 1 if pressed else 0
    for (x, y, c) in glyph:
        if 0 <= x + off < W and 0 <= y + off < H:
            g[y + off][x + off] = c
    return [''.join(r) for r in g]

cx, cy = W // 2, H // 2
def disc(r, c):
    return [(x, y, c) for x in range(W) for y in range(H) if (x - cx + .5) ** 2 + (y - cy + .5) ** 2 <= r * r]
def rect(x0, y0, x1, y1, c='g'):
    return [(x, y, c) for x in range(x0, x1) for y in range(y0, y1)]
def tri(x0, y0, h, right=True, c='g'):
    pts = []
    for i in range(h):
        span = min(i, h - 1 - i)
        for j in range(span + 1):
            pts.append(((x0 + j) if right else (x0 - j), y0 + i, c))
    return pts

glyphs = {
    100: disc(6, 'r'),
    101: tri(10, 5, 15),
    102: rect(8, 7, 20, 17),
    103: rect(8, 6, 12, 18) + rect(16, 6, 20, 18),
    106: rect(7, 6, 9, 18) + tri(17, 5, 15, right=False) + tri(23, 5, 15, right=False),
    107: rect(19, 6, 21, 18) + tri(5, 5, 15) + tri(11, 5, 15),
}
for cid, glyph in glyphs.items():
    open('bitmaps/%d.xpm' % (cid + 1000), 'w').write(xpm('b%d' % (cid + 1000), button(glyph, False)))
    open('bitmaps/%d.xpm' % (cid + 3000), 'w').write(xpm('b%d' % (cid + 3000), button(glyph, True)))

icon = [[' '] * 32 for _ in range(32)]
for y in range(4, 28):
    for x in range(4, 28):
        icon[y][x] = 'h' if (x - 4) % 6 else 'd'
for x in range(4, 28):
    icon[4][x] = icon[27][x] = 'd'
for (x, y) in [(9, 9), (10, 9), (11, 9), (15, 14), (16, 14), (17, 14), (18, 14), (21, 19), (22, 19)]:
    for dy in range(3):
        icon[y + dy][x] = 'r'
open('icons/snapshot.xpm', 'w').write(xpm('snapshot', [''.join(r) for r in icon]))

pen = [[' '] * 16 for _ in range(16)]
for i in range(14):
    pen[14 - i][1 + i] = 'g'
    if i + 2 < 16:
        pen[14 - i][min(15, 2 + i)] = 'g'
open('cursors/pen.xpm', 'w').write(xpm('pen', [''.join(r) for r in pen]))
