#!/usr/bin/env python3
"""Joins PNG pictures into one Windows icon (.ico), each kept as PNG, which
Windows reads since Vista.
Usage: make-ico.py OUT.ico PICTURE.png..."""
import struct
import sys


def size_of(png):
    if png[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('make-ico: not a PNG picture')
    return struct.unpack('>II', png[16:24])


def main():
    out, pictures = sys.argv[1], [open(path, 'rb').read() for path in sys.argv[2:]]
    header = struct.pack('<HHH', 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, data = b'', b''
    for png in pictures:
        width, height = size_of(png)
        # 256 is written as 0.
        entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(out, 'wb') as icon:
        icon.write(header + entries + data)


main()
