#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# How bmp/imagemagick_rle8_padded_rows.bmp was made (Debian 12 imagemagick
# 8:6.9.11.60). Input: video-001.png (golang-1.19-src, BSD-3-Clause).
# ImageMagick 6 (and GraphicsMagick 1.3.40) encode each RLE8 row with its 4-byte
# padding as pixels (152 per 150-pixel row); netpbm's bmptopnm rejects such files
# ("Too many pixels in encoded mode"), tolerant readers clip the runs.
set -e
convert video-001.png -colors 256 -compress RLE BMP3:imagemagick_rle8_padded_rows.bmp
