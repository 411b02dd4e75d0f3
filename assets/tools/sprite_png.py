#!/usr/bin/python3
"""Turns a raw 8-bit RGBA dump into the sprite PNG the game loads.

Under linear filtering the colour of a fully transparent texel still bleeds into
its visible neighbours, so a sprite whose empty pixels are black gets a dark
rim. Every nearly transparent pixel here takes the colour of the nearby visible
ones instead (a pull-push fill over a mip pyramid), then the PNG is written by
hand: RGBA, no time stamps or text chunks, the same bytes on every run.

usage: sprite_png.py SIZE in.rgba out.png [--wrap]
  --wrap  treat the picture as a tile: the fill wraps around its edges
"""
import struct
import sys
import zlib

KNOWN_ALPHA = 16  # below this the stored colour is too coarse to trust
EDGE_ROUNDS = 3


def fill_hidden_colours(px, size, wrap):
    """px: bytearray RGBA, size x size. Rewrites RGB where alpha < KNOWN_ALPHA."""
    # Level 0: premultiplied sums and weights of the trustworthy pixels.
    n = size * size
    r = [0.0] * n
    g = [0.0] * n
    b = [0.0] * n
    w = [0.0] * n
    for i in range(n):
        a = px[4 * i + 3]
        if a >= KNOWN_ALPHA:
            r[i] = px[4 * i] * a
            g[i] = px[4 * i + 1] * a
            b[i] = px[4 * i + 2] * a
            w[i] = float(a)
    levels = [(size, r, g, b, w)]
    s = size
    while s > 1:
        h = s // 2
        pr, pg, pb, pw = levels[-1][1:]
        nr = [0.0] * (h * h)
        ng = [0.0] * (h * h)
        nb = [0.0] * (h * h)
        nw = [0.0] * (h * h)
        for y in range(h):
            for x in range(h):
                j = y * h + x
                for k in (2 * y * s + 2 * x, 2 * y * s + 2 * x + 1,
                          (2 * y + 1) * s + 2 * x, (2 * y + 1) * s + 2 * x + 1):
                    nr[j] += pr[k]
                    ng[j] += pg[k]
                    nb[j] += pb[k]
                    nw[j] += pw[k]
        levels.append((h, nr, ng, nb, nw))
        s = h

    # Push back down: a pixel with no weight of its own takes its parent's colour,
    # smoothed over the 3x3 parents around it so large empty areas carry no seams.
    top = levels[-1]
    fill = [(top[1][0] / top[4][0], top[2][0] / top[4][0], top[3][0] / top[4][0])
            if top[4][0] > 0 else (255.0, 255.0, 255.0)]
    for s, lr, lg, lb, lw in reversed(levels[:-1]):
        h = s // 2
        out = [None] * (s * s)
        for y in range(s):
            for x in range(s):
                i = y * s + x
                if lw[i] > 0:
                    out[i] = (lr[i] / lw[i], lg[i] / lw[i], lb[i] / lw[i])
                    continue
                py, px_ = y // 2, x // 2
                acc = [0.0, 0.0, 0.0]
                cnt = 0
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        qy, qx = py + dy, px_ + dx
                        if wrap:
                            qy %= h
                            qx %= h
                        elif not (0 <= qy < h and 0 <= qx < h):
                            continue
                        c = fill[qy * h + qx]
                        wt = 4 if (dy == 0 and dx == 0) else 1
                        acc[0] += c[0] * wt
                        acc[1] += c[1] * wt
                        acc[2] += c[2] * wt
                        cnt += wt
                out[i] = (acc[0] / cnt, acc[1] / cnt, acc[2] / cnt)
        fill = out

    # Right at the edge the pyramid mixes in colour from deeper inside; a few
    # rounds of growing the edge outwards keep the outermost rim exact.
    grown = [(r[i] / w[i], g[i] / w[i], b[i] / w[i]) if w[i] > 0 else None for i in range(n)]
    for _ in range(EDGE_ROUNDS):
        updates = []
        for i in range(n):
            if grown[i] is not None:
                continue
            y, x = divmod(i, size)
            acc = [0.0, 0.0, 0.0]
            cnt = 0
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    qy, qx = y + dy, x + dx
                    if wrap:
                        qy %= size
                        qx %= size
                    elif not (0 <= qy < size and 0 <= qx < size):
                        continue
                    c = grown[qy * size + qx]
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        cnt += 1
            if cnt:
                updates.append((i, (acc[0] / cnt, acc[1] / cnt, acc[2] / cnt)))
        for i, c in updates:
            grown[i] = c
    for i in range(n):
        if grown[i] is not None:
            fill[i] = grown[i]

    for i in range(n):
        if px[4 * i + 3] < KNOWN_ALPHA:
            c = fill[i]
            px[4 * i] = min(255, int(c[0] + 0.5))
            px[4 * i + 1] = min(255, int(c[1] + 0.5))
            px[4 * i + 2] = min(255, int(c[2] + 0.5))


def write_png(path, px, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = size * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(size):
        row = px[y * stride:(y + 1) * stride]
        raw.append(2)  # "Up" filter: smooth gradients compress far better
        raw.extend((row[i] - prev[i]) & 0xFF for i in range(stride))
        prev = row
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", ihdr))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    wrap = "--wrap" in sys.argv[1:]
    size = int(args[0])
    with open(args[1], "rb") as f:
        px = bytearray(f.read())
    if len(px) != size * size * 4:
        sys.exit("%s: expected %d bytes of RGBA, got %d" % (args[1], size * size * 4, len(px)))
    fill_hidden_colours(px, size, wrap)
    write_png(args[2], px, size)


if __name__ == "__main__":
    main()
