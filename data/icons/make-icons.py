#!/usr/bin/env python3
"""Draws the program's icon, MAINICON: a small window with a list on the left and lines of text on
the right, the way the program itself looks.

The picture is a stack of axis-aligned rectangles laid out for each pixel size, so that every edge
falls on a pixel boundary and the small sizes stay sharp instead of blurring a large drawing down.
Writes vorlith.svg (the 256-pixel layout), vorlith-SIZE.png for 16, 32, 48 and 256 pixels, and
vorlith.ico with the 16, 32 and 48 pixel images as 32-bit bitmaps, which every version of Windows
reads.

  make-icons.py OUTDIR           write the files into OUTDIR
  make-icons.py --check DIR      fail unless the files in DIR are what this script draws
"""

import struct
import sys
import zlib
from pathlib import Path

PNG_SIZES = (16, 32, 48, 256)
ICO_SIZES = (16, 32, 48)

FRAME = (0x26, 0x34, 0x4D)
TITLE = (0x35, 0x67, 0xC8)
TITLE_LIGHT = (0x5B, 0x8A, 0xE0)
BUTTON = (0xE4, 0xEA, 0xF4)
FACE = (0xD6, 0xDB, 0xE2)
SHADOW = (0x86, 0x90, 0xA2)
WHITE = (0xFF, 0xFF, 0xFF)
SELECTION = (0x35, 0x67, 0xC8)
ITEM = (0x78, 0x82, 0x95)
TEXT = (0x26, 0x34, 0x4D)
PANEL = (0xC3, 0xC9, 0xD2)

# Indentation level and length (in eighths of the view's width) of each text line: the nested
# object and property lines of a form's text.
TEXT_LINES = ((0, 6), (1, 5), (1, 6), (1, 4), (1, 7), (2, 4), (3, 6), (3, 5), (3, 4), (2, 1),
              (1, 5), (1, 3), (0, 1))
ITEM_LENGTHS = (7, 5, 8, 6, 7, 4, 6, 8, 5)


def layout(size):
    """The rectangles (x0, y0, x1, y1, colour), back to front, of the icon at this pixel size."""
    u = size // 16  # the 16-pixel layout scaled by a whole number keeps the structure sharp
    fine = max(1, size // 64)  # thin lines of the larger sizes
    rects = []

    def rect(x0, y0, x1, y1, colour):
        if x1 > x0 and y1 > y0:
            rects.append((x0, y0, x1, y1, colour))

    # The window: frame, caption bar, client face.
    rect(0, 1 * u, 16 * u, 15 * u, FRAME)
    rect(1 * u, 2 * u, 15 * u, 4 * u, TITLE)
    if size >= 32:
        rect(1 * u, 2 * u, 15 * u, 2 * u + (2 * u) // 2, TITLE_LIGHT)
        inset = max(1, u // 2)
        box = 2 * u - 2 * inset
        for i in range(2):  # the minimise and close boxes; the window has no maximise box
            x1 = 15 * u - inset - i * (box + inset)
            rect(x1 - box, 2 * u + inset, x1, 2 * u + inset + box, BUTTON)
    rect(1 * u, 4 * u, 15 * u, 14 * u, FACE)

    # The status panel along the bottom, its edge sunken.
    rect(1 * u, 13 * u, 15 * u, 14 * u, PANEL)
    if size >= 32:
        rect(1 * u, 13 * u, 15 * u, 13 * u + fine, SHADOW)

    # The two white views: the names list and the text view, each with a sunken edge.
    list_box = (2 * u, 5 * u, 6 * u, 12 * u + u // 2)
    text_box = (7 * u, 5 * u, 14 * u, 12 * u + u // 2)
    for x0, y0, x1, y1 in (list_box, text_box):
        if size >= 32:
            rect(x0 - fine, y0 - fine, x1, y1, SHADOW)
        rect(x0, y0, x1, y1, WHITE)

    pitch = max(2 if size < 32 else 3, round(size / 21))
    thick = max(1, pitch // 2)
    pad = max(1, size // 32)

    # Names in the list, the second one selected.
    x0, y0, x1, y1 = list_box
    y = y0 + pad
    for i, length in enumerate(ITEM_LENGTHS):
        if y + thick > y1 - pad:
            break
        selected = i == 1
        if selected and pitch - thick >= 2:
            band = y - (pitch - thick) // 2
            rect(x0, band, x1, band + pitch, SELECTION)
        colour = (WHITE if pitch - thick >= 2 else SELECTION) if selected else ITEM
        width = max(1, (x1 - x0 - 2 * pad) * length // 8)
        rect(x0 + pad, y, x0 + pad + width, y + thick, colour)
        y += pitch

    # Lines of form text, indented by nesting level.
    x0, y0, x1, y1 = text_box
    indent = max(1, (x1 - x0) // 12)
    y = y0 + pad
    for level, length in TEXT_LINES:
        if y + thick > y1 - pad:
            break
        start = x0 + pad + level * indent
        width = max(1, (x1 - start - pad) * length // 8)
        rect(start, y, start + width, y + thick, TEXT)
        y += pitch
    return rects


def render(size):
    """RGBA rows of the icon; the corners outside the frame stay transparent."""
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for x0, y0, x1, y1, colour in layout(size):
        for y in range(y0, y1):
            row = pixels[y]
            for x in range(x0, x1):
                row[x] = colour + (255,)
    return pixels


def svg(size=256):
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
             '  <title>Vorlith</title>']
    for x0, y0, x1, y1, colour in layout(size):
        lines.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                     f'fill="#{colour[0]:02x}{colour[1]:02x}{colour[2]:02x}"/>')
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n'
            + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + png_chunk(b'IDAT', zlib.compress(raw, 9))
            + png_chunk(b'IEND', b''))


def png_pixels(data):
    """Decodes the PNG files that png() writes: 8-bit RGBA, no interlace, filter 0 on every row."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError('not an 8-bit RGBA PNG without interlace')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise ValueError('row filter other than none')
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return rows


def ico_image(pixels):
    """One icon image as Windows stores it: a bitmap header of double height, the colour rows
    bottom up as BGRA, then the 1-bit transparency mask, each mask row padded to 32 bits."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def ico(sizes):
    images = [ico_image(render(size)) for size in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b''.join(images)


def outputs():
    files = {'vorlith.svg': svg().encode('ascii'), 'vorlith.ico': ico(ICO_SIZES)}
    for size in PNG_SIZES:
        files[f'vorlith-{size}.png'] = render(size)
    return files


def main(argv):
    if len(argv) == 2:
        out = Path(argv[1])
        out.mkdir(parents=True, exist_ok=True)
        for name, content in outputs().items():
            (out / name).write_bytes(content if isinstance(content, bytes) else png(content))
        return 0
    if len(argv) == 3 and argv[1] == '--check':
        stale = []
        for name, content in outputs().items():
            path = Path(argv[2]) / name
            try:
                data = path.read_bytes()
                same = data == content if isinstance(content, bytes) else png_pixels(data) == content
            except (OSError, ValueError, zlib.error, struct.error):
                same = False
            if not same:
                stale.append(name)
        if stale:
            print('not what make-icons.py draws: ' + ', '.join(stale), file=sys.stderr)
            return 1
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
