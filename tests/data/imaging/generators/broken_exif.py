#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Breaks the EXIF of a picture written by a format's own encoder.

  broken_exif.py garbage OUT.exif
      A broken EXIF block: a TIFF header whose first IFD lies far outside
      the block, then 40 bytes of junk.
  broken_exif.py short-avif IN.avif OUT.avif
      The Exif item of an AVIF (avifenc --exif) cut to 2 bytes: shorter than
      the 4-byte offset that starts it, which libavif refuses outright.
  broken_exif.py jxl-box IN.jxl EXIF_FILE OUT.jxl
      An "Exif" box holding EXIF_FILE put before the codestream of a JPEG XL
      container (cjxl leaves out an EXIF block it cannot parse).
"""
import struct
import sys

from phone_heic import boxes, child, read_uint


def shorten_exif_item(data, length):
    meta = next(b for b in boxes(data, 0, len(data)) if b[0] == "meta")
    iinf = child(data, meta, "iinf", True)
    version = data[iinf[1] + iinf[2]]
    first = iinf[1] + iinf[2] + 4 + (2 if version == 0 else 4)
    exif_id = None
    for kind, start, header, _ in boxes(data, first, iinf[3]):
        if kind != "infe":
            continue
        pos = start + header
        infe_version = data[pos]
        pos += 4
        item, pos = read_uint(data, pos, 2 if infe_version < 3 else 4)
        pos += 2  # item_protection_index
        if data[pos:pos + 4] == b"Exif":
            exif_id = item
    if exif_id is None:
        raise SystemExit("no Exif item")
    iloc = child(data, meta, "iloc", True)
    pos = iloc[1] + iloc[2]
    version = data[pos]
    pos += 4
    offset_size, length_size = data[pos] >> 4, data[pos] & 15
    base_size, index_size = data[pos + 1] >> 4, data[pos + 1] & 15
    pos += 2
    count, pos = read_uint(data, pos, 2 if version < 2 else 4)
    for _ in range(count):
        item, pos = read_uint(data, pos, 2 if version < 2 else 4)
        pos += (2 if version in (1, 2) else 0) + 2 + base_size
        extents, pos = read_uint(data, pos, 2)
        for _ in range(extents):
            pos += (index_size if version in (1, 2) else 0) + offset_size
            if item == exif_id:
                data[pos:pos + length_size] = length.to_bytes(length_size, "big")
            pos += length_size


def insert_jxl_exif_box(data, exif):
    codestream = next(b for b in boxes(data, 0, len(data)) if b[0] in ("jxlc", "jxlp"))
    payload = b"\0\0\0\0" + exif  # no bytes before the TIFF header
    box = struct.pack(">I4s", 8 + len(payload), b"Exif") + payload
    data[codestream[1]:codestream[1]] = box


def main():
    mode = sys.argv[1]
    if mode == "garbage":
        block = b"II*\0" + (0x7FFFFFF0).to_bytes(4, "little") + bytes(range(40))
        open(sys.argv[2], "wb").write(block)
        return
    data = bytearray(open(sys.argv[2], "rb").read())
    if mode == "short-avif":
        shorten_exif_item(data, 2)
    elif mode == "jxl-box":
        insert_jxl_exif_box(data, open(sys.argv[3], "rb").read())
    else:
        raise SystemExit(__doc__)
    open(sys.argv[-1], "wb").write(bytes(data))


if __name__ == "__main__":
    main()
