#!/usr/bin/env python3
"""Writes small crafted profiles into the folder given: a valid v2 and v4
one, shared and overlapping tags, a profile ID, and a few broken ones."""
import os
import struct
import sys


def profile(tags, profile_id=b"\0" * 16, count=None):
    table_end = 132 + 12 * len(tags)
    data = bytearray()
    entries = []
    placed = []
    for sig, payload, share in tags:
        if share is not None:
            entries.append((sig, *placed[share]))
            placed.append(placed[share])
            continue
        while (table_end + len(data)) % 4:
            data += b"\0"
        placed.append((table_end + len(data), len(payload)))
        entries.append((sig, *placed[-1]))
        data += payload
    body = b"".join(struct.pack(">4sII", s, o, n) for s, o, n in entries)
    size = table_end + len(data)
    header = bytearray(128)
    struct.pack_into(">I", header, 0, size)
    header[8:12] = b"\x04\x30\0\0"
    header[12:24] = b"mntrRGB XYZ "
    header[36:40] = b"acsp"
    header[84:100] = profile_id
    n = len(tags) if count is None else count
    return bytes(header) + struct.pack(">I", n) + body + bytes(data)


def text_desc(text):
    return b"desc\0\0\0\0" + struct.pack(">I", len(text) + 1) + text + b"\0" * 79


def mluc(*records):
    head = b"mluc\0\0\0\0" + struct.pack(">II", len(records), 12)
    strings = b""
    offset = 16 + 12 * len(records)
    table = b""
    for lang, country, text in records:
        encoded = text.encode("utf-16-be")
        table += lang + country + struct.pack(">II", len(encoded), offset + len(strings))
        strings += encoded
    return head + table + strings


seeds = {
    "v2": profile([(b"desc", text_desc(b"old"), None), (b"wtpt", b"XYZ " + bytes(16), None)]),
    "v4_id": profile([(b"desc", mluc((b"en", b"US", "old"), (b"de", b"DE", "alt")), None),
                      (b"cprt", mluc((b"en", b"US", "c")), None)], profile_id=b"\x11" * 16),
    "shared": profile([(b"desc", text_desc(b"d"), None), (b"dmnd", b"", 0), (b"rTRC", b"curv" + bytes(8), None),
                       (b"gTRC", b"", 2), (b"bTRC", b"", 2)]),
    "no_tags": profile([]),
    "bad_count": profile([(b"desc", text_desc(b"x"), None)], count=7),
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name + ".icc"), "wb") as f:
        f.write(data)
