#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes heif/phone_style.heic: a HEIC laid out as a phone writes it.

Phones store the sensor's pixels unturned, an irot property that turns them
upright (a quarter turn clockwise here), and an EXIF block whose orientation
tag (6) says the same for readers that know only EXIF; readers of HEIF apply
irot and ignore the tag. heif-enc (libheif-examples) writes the picture with
the EXIF, XMP and ICC profile of its JPEG source but no irot, so this script
adds the irot property to the primary item afterwards.

Usage: phone_heic.py SOURCE.jpg ICC_PROFILE OUTPUT.heic
(source: jpeg/bug143608-comment.jpg, profile: colord's AdobeRGB1998.icc).
Needs exiftool and heif-enc.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def boxes(data, start, end):
    """(type, start, header size, end) of each box in data[start:end]."""
    pos = start
    while pos + 8 <= end:
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[pos + 8:pos + 16])[0]
            header = 16
        elif size == 0:
            size = end - pos
        yield kind.decode("latin-1"), pos, header, pos + size
        pos += size


def child(data, parent, kind, full_box=False):
    _, start, header, end = parent
    first = start + header + (4 if full_box else 0)
    for box in boxes(data, first, end):
        if box[0] == kind:
            return box
    raise SystemExit("no %s box" % kind)


def read_uint(data, pos, size):
    return int.from_bytes(data[pos:pos + size], "big"), pos + size


def shift_iloc(data, iloc, after, delta):
    """Moves every file offset of iloc that points at or past `after`."""
    _, start, header, _ = iloc
    pos = start + header
    version = data[pos]
    pos += 4
    offset_size, length_size = data[pos] >> 4, data[pos] & 15
    base_size, index_size = data[pos + 1] >> 4, data[pos + 1] & 15
    pos += 2
    count, pos = read_uint(data, pos, 2 if version < 2 else 4)
    for _ in range(count):
        pos += 2 if version < 2 else 4  # item_ID
        method = 0
        if version in (1, 2):
            method = data[pos + 1] & 15
            pos += 2
        pos += 2  # data_reference_index
        base_pos = pos
        base, pos = read_uint(data, pos, base_size)
        extents, pos = read_uint(data, pos, 2)
        for _ in range(extents):
            if version in (1, 2) and index_size:
                pos += index_size
            offset_pos = pos
            offset, pos = read_uint(data, pos, offset_size)
            pos += length_size
            if method == 0 and base_size == 0 and offset >= after:
                data[offset_pos:offset_pos + offset_size] = (offset + delta).to_bytes(
                    offset_size, "big")
        if method == 0 and base_size and base >= after:
            data[base_pos:base_pos + base_size] = (base + delta).to_bytes(base_size, "big")


def grow(data, box, delta):
    """Adds delta to a box's 32-bit size field."""
    size = struct.unpack(">I", data[box[1]:box[1] + 4])[0]
    data[box[1]:box[1] + 4] = struct.pack(">I", size + delta)


def add_irot(data, angle):
    meta = next(b for b in boxes(data, 0, len(data)) if b[0] == "meta")
    meta_end = meta[3]
    pitm = child(data, meta, "pitm", True)
    primary = struct.unpack(">H", data[pitm[1] + 12:pitm[1] + 14])[0]
    iprp = child(data, meta, "iprp", True)
    ipco = child(data, iprp, "ipco")
    ipma = child(data, iprp, "ipma")
    properties = sum(1 for _ in boxes(data, ipco[1] + ipco[2], ipco[3]))

    # The association: the primary item's list gains the new property, essential.
    pos = ipma[1] + ipma[2]
    version, flags = data[pos], int.from_bytes(data[pos + 1:pos + 4], "big")
    pos += 4
    entries, pos = read_uint(data, pos, 4)
    wide = flags & 1
    association = ((0x8000 | (properties + 1)).to_bytes(2, "big") if wide
                   else bytes([0x80 | (properties + 1)]))
    for _ in range(entries):
        item, pos = read_uint(data, pos, 2 if version < 1 else 4)
        count_pos = pos
        count = data[pos]
        pos += 1 + count * (2 if wide else 1)
        if item == primary:
            data[count_pos] = count + 1
            data[pos:pos] = association
            break
    else:
        raise SystemExit("the primary item has no properties")
    irot = struct.pack(">I4sB", 9, b"irot", angle & 3)
    ipco_end = ipco[3]
    data[ipco_end:ipco_end] = irot  # before ipma, which follows ipco
    delta = len(irot) + len(association)
    for box in (meta, iprp):
        grow(data, box, delta)
    grow(data, ipco, len(irot))
    grow(data, (None, ipma[1] + len(irot)), len(association))
    # Everything after meta (mdat) moved; iloc lies before the insertion.
    iloc = child(data, (None, meta[1], meta[2], meta_end + delta), "iloc", True)
    shift_iloc(data, iloc, meta_end, delta)


def main():
    source, profile, output = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        jpeg = os.path.join(work, "source.jpg")
        shutil.copy(source, jpeg)
        subprocess.run(["exiftool", "-q", "-overwrite_original", "-ICC_Profile<=" + profile,
                        "-XMP:Rating=4", jpeg], check=True)
        heic = os.path.join(work, "plain.heic")
        subprocess.run(["heif-enc", "-q", "40", jpeg, "-o", heic], check=True,
                       stdout=subprocess.DEVNULL)
        data = bytearray(open(heic, "rb").read())
    # irot turns anticlockwise by angle x 90 degrees: 3 is a quarter turn clockwise.
    add_irot(data, 3)
    open(output, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
