#!/usr/bin/env python3
"""8-bit RGB/RGBA PNG files at the pixel level, with nothing but zlib.

  png_pixels.py diff A.png B.png      the first pixel that differs (exit 1), or
                                      "same pixels" (exit 0)
  png_pixels.py poke IN.png OUT.png X Y
                                      OUT is IN with the pixel at (X, Y)
                                      inverted, every other pixel the same

The board comparison uses poke to show that a reference with one changed
pixel fails it, and diff to say where two frames part. As a module (read,
read_rgb, write) it is the PNG reader of the window tests in tests/e2e/.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        previous = line
    return width, height, colour, bpp, rows


def read_rgb(path):
    """The picture's colours without alpha: (width, height, rows of (r, g, b)
    tuples), to compare an RGB and an RGBA picture or a window read back."""
    width, height, _, bpp, rows = read(path)
    return width, height, [[tuple(line[x * bpp:x * bpp + 3]) for x in range(width)]
                           for line in rows]


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write(path, width, height, colour, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(SIGNATURE)
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) == 4 and argv[1] == "diff":
        wa, ha, _, ba, ra = read(argv[2])
        wb, hb, _, bb, rb = read(argv[3])
        if (wa, ha, ba) != (wb, hb, bb):
            print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
            return 1
        for y in range(ha):
            if ra[y] != rb[y]:
                x = next(i for i in range(len(ra[y])) if ra[y][i] != rb[y][i]) // ba
                pa = ra[y][x * ba:(x + 1) * ba].hex()
                pb = rb[y][x * bb:(x + 1) * bb].hex()
                print(f"first different pixel ({x}, {y}): {pa} and {pb}")
                return 1
        print("same pixels")
        return 0
    if len(argv) == 6 and argv[1] == "poke":
        width, height, colour, bpp, rows = read(argv[2])
        x, y = int(argv[4]), int(argv[5])
        if not (0 <= x < width and 0 <= y < height):
            print(f"({x}, {y}) lies outside {width}x{height}", file=sys.stderr)
            return 2
        for i in range(3):
            rows[y][x * bpp + i] ^= 0xFF
        write(argv[3], width, height, colour, rows)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
