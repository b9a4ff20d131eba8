#!/usr/bin/env python3
"""Text pixel art to Windows icons, and pictures of the icons for review.

A source file (resources/icons/*.txt) reads:

    # What the picture shows.
    size 16
    . transparent
    k black
    b blue
    pixels
    ....kkkk........
    (size rows of size characters in all)

'#' lines before "pixels" are comments. Each legend line gives one character
and a colour of the standard 16-colour palette (COLOURS below) or
"transparent". Anything malformed stops the build with the file and line.

    text-icon.py ico SOURCE OUTPUT.ico      one 4-bit icon image with its masks
    text-icon.py sheet OUTPUT.png SOURCE... every icon enlarged, named under
                                            it, and beside it at its real size on
                                            silver, on white and on dark
"""
import struct
import sys
import zlib
from pathlib import Path

# The standard 16-colour palette, in the order of the Windows system palette,
# so an index means the same colour in every icon.
COLOURS = [
    ("black", (0x00, 0x00, 0x00)), ("maroon", (0x80, 0x00, 0x00)),
    ("green", (0x00, 0x80, 0x00)), ("olive", (0x80, 0x80, 0x00)),
    ("navy", (0x00, 0x00, 0x80)), ("purple", (0x80, 0x00, 0x80)),
    ("teal", (0x00, 0x80, 0x80)), ("silver", (0xC0, 0xC0, 0xC0)),
    ("gray", (0x80, 0x80, 0x80)), ("red", (0xFF, 0x00, 0x00)),
    ("lime", (0x00, 0xFF, 0x00)), ("yellow", (0xFF, 0xFF, 0x00)),
    ("blue", (0x00, 0x00, 0xFF)), ("fuchsia", (0xFF, 0x00, 0xFF)),
    ("aqua", (0x00, 0xFF, 0xFF)), ("white", (0xFF, 0xFF, 0xFF)),
]
INDEX = {name: i for i, (name, _) in enumerate(COLOURS)}
TRANSPARENT = None
SIZES = (16, 32)


class SourceError(Exception):
    pass


def parse(path):
    """The icon's pixels: rows of palette indices, None where transparent."""
    lines = Path(path).read_text(encoding="ascii").splitlines()
    size, legend, rows = None, {}, None
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        if rows is not None:
            if line == "" and all(l == "" for l in lines[number:]):
                break
            if len(rows) == size:
                raise SourceError(f"{where}: more than {size} rows of pixels")
            if len(line) != size:
                raise SourceError(f"{where}: {len(line)} pixels in the row, expected {size}")
            row = []
            for column, ch in enumerate(line, 1):
                if ch not in legend:
                    raise SourceError(f"{where}:{column}: '{ch}' is not in the legend")
                row.append(legend[ch])
            rows.append(row)
            continue
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "size" and len(words) == 2:
            if size is not None or not words[1].isdigit() or int(words[1]) not in SIZES:
                raise SourceError(f"{where}: size must be given once, as one of {SIZES}")
            size = int(words[1])
        elif words == ["pixels"]:
            if size is None or not legend:
                raise SourceError(f"{where}: size and legend must come before the pixels")
            rows = []
        elif len(words) == 2 and len(words[0]) == 1:
            ch, colour = words
            if ch in legend:
                raise SourceError(f"{where}: '{ch}' is in the legend twice")
            if colour == "transparent":
                legend[ch] = TRANSPARENT
            elif colour in INDEX:
                legend[ch] = INDEX[colour]
            else:
                raise SourceError(f"{where}: unknown colour '{colour}'")
        else:
            raise SourceError(f"{where}: expected 'size N', a legend line 'C colour' or 'pixels'")
    if rows is None:
        raise SourceError(f"{path}: no 'pixels' line")
    if len(rows) != size:
        raise SourceError(f"{path}: {len(rows)} rows of pixels, expected {size}")
    return rows


def ico_bytes(rows):
    size = len(rows)
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):  # DIBs run bottom-up
        packed = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, index in enumerate(row):
            if index is TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)  # screen shows through; colour 0 leaves it unchanged
                index = 0
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += packed
        mask += bits
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in COLOURS)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


# A 3 x 5 font for the names on the sheet.
FONT = {
    "a": ".k.k.kkkkk.kk.k", "b": "kk.k.kkk.k.kkk.", "c": ".kkk..k..k...kk", "d": "kk.k.kk.kk.kkk.",
    "e": "kkkk..kk.k..kkk", "f": "kkkk..kk.k..k..", "g": ".kkk..k.kk.k.kk", "h": "k.kk.kkkkk.kk.k",
    "i": "kkk.k..k..k.kkk", "j": "..k..k..kk.k.k.", "k": "k.kk.kkk.k.kk.k", "l": "k..k..k..k..kkk",
    "m": "k.kkkkkkkk.kk.k", "n": "kk.k.kk.kk.kk.k", "o": ".k.k.kk.kk.k.k.", "p": "kk.k.kkk.k..k..",
    "q": ".k.k.kk.kkk..kk", "r": "kk.k.kkk.k.kk.k", "s": ".kkk...k...kkk.", "t": "kkk.k..k..k..k.",
    "u": "k.kk.kk.kk.kkkk", "v": "k.kk.kk.kk.k.k.", "w": "k.kk.kkkkkkkk.k", "x": "k.kk.k.k.k.kk.k",
    "y": "k.kk.k.k..k..k.", "z": "kkk..k.k.k..kkk", "_": "............kkk", " ": "...............",
    "0": "kkkk.kk.kk.kkkk", "1": ".k.kk..k..k.kkk", "2": "kk...k.k.k..kkk", "3": "kk...k.k...kkk.",
    "4": "k.kk.kkkk..k..k", "5": "kkkk..kk...kkk.", "6": ".kkk..kkkk.kkkk", "7": "kkk..k.k..k..k.",
    "8": "kkkk.kkkkk.kkkk", "9": "kkkk.kkkk..kkk.",
}


def sheet(sources, output):
    """Each icon enlarged to 128 pixels, beside it at its real size on a menu's
    silver, on white and on a dark background, its name under it."""
    columns, enlarged, swatch, gap, scale_text = 4, 128, 36, 10, 2
    label_height = 5 * scale_text
    cell_width = enlarged + 8 + swatch + 16
    cell_height = enlarged + 6 + label_height + 14
    icons = [(Path(s).stem, parse(s)) for s in sources]
    rows_of_cells = (len(icons) + columns - 1) // columns
    width = columns * cell_width + 8
    height = rows_of_cells * cell_height + 8
    silver, white = COLOURS[INDEX["silver"]][1], COLOURS[INDEX["white"]][1]
    dark = (0x20, 0x20, 0x20)
    backdrop = (0xF0, 0xF0, 0xF0)
    canvas = [[backdrop] * width for _ in range(height)]

    def put(x, y, colour):
        if 0 <= x < width and 0 <= y < height:
            canvas[y][x] = colour

    def fill(left, top, w, h, colour):
        for y in range(top, top + h):
            for x in range(left, left + w):
                put(x, y, colour)

    def draw(rows, left, top, scale, background):
        for y, row in enumerate(rows):
            for x, index in enumerate(row):
                for dy in range(scale):
                    for dx in range(scale):
                        px, py = x * scale + dx, y * scale + dy
                        if index is not TRANSPARENT:
                            colour = COLOURS[index][1]
                        elif background is None:  # checkerboard shows what is transparent
                            colour = (0xE0, 0xE0, 0xE0) if (px // 4 + py // 4) % 2 else (0xA8, 0xA8, 0xA8)
                        else:
                            colour = background
                        put(left + px, top + py, colour)

    def write(text, left, top):
        for i, ch in enumerate(text):
            glyph = FONT.get(ch, FONT[" "])
            for gy in range(5):
                for gx in range(3):
                    if glyph[gy * 3 + gx] == "k":
                        fill(left + i * 4 * scale_text + gx * scale_text, top + gy * scale_text,
                             scale_text, scale_text, (0, 0, 0))

    for n, (name, rows) in enumerate(icons):
        left = 8 + (n % columns) * cell_width
        top = 8 + (n // columns) * cell_height
        size = len(rows)
        draw(rows, left, top, enlarged // size, None)
        for i, background in enumerate((silver, white, dark)):
            x, y = left + enlarged + 8, top + i * (swatch + gap)
            fill(x, y, swatch, swatch, background)
            draw(rows, x + (swatch - size) // 2, y + (swatch - size) // 2, 1, background)
        write(name.lower().replace("_", " "), left, top + enlarged + 6)
    write_png(canvas, output)


def write_png(canvas, output):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in canvas)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(canvas[0]), len(canvas), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(output).write_bytes(png)


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "ico":
            data = ico_bytes(parse(argv[2]))
            Path(argv[3]).write_bytes(data)
        elif len(argv) >= 4 and argv[1] == "sheet":
            sheet(argv[3:], argv[2])
        else:
            sys.stderr.write(__doc__)
            return 2
    except (SourceError, OSError, UnicodeDecodeError) as error:
        sys.stderr.write(f"text-icon.py: {error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
