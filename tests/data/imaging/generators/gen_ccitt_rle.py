#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How tiff/libtiff_ccitt_rle_fax.tif was made: a raw PBM (P4) page is written
with libtiff (Debian libtiff6 4.5.0) as COMPRESSION_CCITTRLE (tag 259 = 2, modified
Huffman, the TIFF "Huffman" of the program), MINISWHITE, one strip.  libtiff
encodes CCITT RLE through its Fax3 code with NORTC|NOEOL|BYTEALIGN.

    tifftopnm testfax4.tiff > fax.pbm      # netpbm; testfax4.tiff from the tiff source
    python3 gen_ccitt_rle.py fax.pbm libtiff_ccitt_rle_fax.tif
    tifftopnm libtiff_ccitt_rle_fax.tif | cmp - fax.pbm   # round trip is exact
"""
import ctypes, sys
lib = ctypes.CDLL('libtiff.so.6')
lib.TIFFOpen.restype = ctypes.c_void_p
lib.TIFFOpen.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
lib.TIFFWriteScanline.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint16]
lib.TIFFClose.argtypes = [ctypes.c_void_p]
src, dst = sys.argv[1], sys.argv[2]
data = open(src, 'rb').read()
# parse P4
parts = []; i = 0
def tok():
    global i
    while data[i:i+1].isspace() or data[i:i+1] == b'#':
        if data[i:i+1] == b'#':
            while data[i:i+1] != b'\n': i += 1
        i += 1
    s = i
    while not data[i:i+1].isspace(): i += 1
    return data[s:i]
assert tok() == b'P4'
w = int(tok()); h = int(tok()); i += 1
rb = (w + 7) // 8
tif = lib.TIFFOpen(dst.encode(), b'w')
def sf(tag, val, typ=ctypes.c_uint32):
    r = lib.TIFFSetField(ctypes.c_void_p(tif), ctypes.c_uint32(tag), typ(val))
    assert r == 1, tag
sf(256, w); sf(257, h); sf(258, 1); sf(277, 1)
sf(259, 2)            # COMPRESSION_CCITTRLE (CCITT modified Huffman)
sf(262, 0)            # PHOTOMETRIC_MINISWHITE (PBM 1 = black)
sf(284, 1)            # PLANARCONFIG_CONTIG
sf(278, h)            # RowsPerStrip: one strip
sf(282, ctypes.c_double(200.0).value, ctypes.c_double); sf(283, ctypes.c_double(200.0).value, ctypes.c_double); sf(296, 2)
buf = ctypes.create_string_buffer(rb)
for y in range(h):
    row = data[i + y*rb: i + (y+1)*rb]
    ctypes.memmove(buf, row, rb)
    assert lib.TIFFWriteScanline(ctypes.c_void_p(tif), buf, y, 0) == 1
lib.TIFFClose(ctypes.c_void_p(tif))
print(w, h)
