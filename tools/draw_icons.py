#!/usr/bin/env python3
"""Draws the window icon (a page whose ragged lines become tidy ones) at 16, 32 and
48 pixels into res/icons/. Plain Python so it runs on any build machine."""
import struct, sys, zlib
from pathlib import Path

SS = 4  # supersampling per axis, for smooth edges


def shapes():
    # Coordinates on a 48-unit square; later shapes paint over earlier ones.
    ink, paper, edge = (40, 60, 90, 255), (255, 255, 255, 255), (30, 90, 170, 255)
    accent = (220, 70, 50, 255)
    out = [((6, 2, 42, 46), edge), ((8, 4, 40, 44), paper), ((8, 4, 40, 12), edge)]
    ragged = [30, 22, 27, 17]
    for i, right in enumerate(ragged):  # the broken lines of the original
        y = 16 + i * 6
        out.append(((12, y, 12 + right * 0.5, y + 3), (150, 160, 175, 255)))
    for i in range(3):  # the joined, tidy lines
        y = 18 + i * 7
        out.append(((24, y, 36, y + 3), ink))
    out.append(((20, 22, 23, 34), accent))  # the arrow's shaft ...
    out.append(((18, 32, 25, 35), accent))  # ... and head
    return out


def render(size):
    n = size * SS
    scale = n / 48.0
    pixels = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for (x0, y0, x1, y1), colour in shapes():
        for y in range(int(y0 * scale), int(y1 * scale)):
            row = pixels[y]
            for x in range(int(x0 * scale), int(x1 * scale)):
                row[x] = colour
    rows = []
    for y in range(size):
        line = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0, 0]
            for dy in range(SS):
                for dx in range(SS):
                    p = pixels[y * SS + dy][x * SS + dx]
                    for c in range(3):
                        acc[c] += p[c] * p[3]
                    acc[3] += p[3]
            alpha = acc[3] / (SS * SS)
            rgb = [int(acc[c] / acc[3]) if acc[3] else 0 for c in range(3)]
            line += bytes(rgb + [int(alpha)])
        rows.append(bytes(line))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out_dir = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "res/icons")
    out_dir.mkdir(parents=True, exist_ok=True)
    for size in (16, 32, 48):
        (out_dir / f"zunvelo-{size}.png").write_bytes(render(size))


if __name__ == "__main__":
    main()
