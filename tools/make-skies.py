#!/usr/bin/env python3
# Abracadino — draws the six story-run skies as soft vertical gradients (assets/Pictures/Cielos).
# Run it again after changing a palette; the images are committed.
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 8, 512

# Colour stops from the top of the sky (0) to the horizon (1), one palette per witch.
SKIES = {
    "Cielo1": [(0.0, 0x4aa8ee), (0.55, 0x8fd0f6), (0.85, 0xd4f1ff), (1.0, 0xf1fbff)],  # sunny meadow
    "Cielo2": [(0.0, 0x58b6ff), (0.5, 0xa2dbf7), (0.82, 0xffe8c4), (1.0, 0xffd6a8)],  # golden afternoon
    "Cielo3": [(0.0, 0x4fc0e6), (0.55, 0xa0e3ef), (0.86, 0xe6fbf2), (1.0, 0xfffbe6)],  # fresh morning
    "Cielo4": [(0.0, 0x7ea6f2), (0.5, 0xc3c6f6), (0.84, 0xf7d6ec), (1.0, 0xffe6ef)],  # pink dusk
    "Cielo5": [(0.0, 0x2f9ef0), (0.5, 0x72c7f7), (0.85, 0xc3eeff), (1.0, 0xe9fbff)],  # seaside
    "Cielo6": [(0.0, 0x1c2760), (0.45, 0x36418f), (0.8, 0x6b5aae), (1.0, 0xa383cc)],  # starry night
}


def rgb(c):
    return ((c >> 16) & 255, (c >> 8) & 255, c & 255)


def colour_at(stops, t):
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
            u = u * u * (3 - 2 * u)  # smooth joins between stops
            a, b = rgb(c0), rgb(c1)
            return tuple(round(a[k] + (b[k] - a[k]) * u) for k in range(3))
    return rgb(stops[-1][1])


def png(rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Pictures", "Cielos")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name, stops in SKIES.items():
        rows = []
        for y in range(HEIGHT):
            c = colour_at(stops, y / (HEIGHT - 1))
            rows.append([v for _ in range(WIDTH) for v in c])
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(rows))


if __name__ == "__main__":
    main()
