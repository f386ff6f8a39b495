#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# How pcx/netpbm_*.pcx and pcx/imagemagick_*.pcx were made (Debian 12:
# netpbm 2:11.01.00-2, imagemagick 8:6.9.11.60+dfsg-1.6). Input: testorig.ppm from
# the libjpeg-turbo source package (testimages/testorig.ppm, 227x149, IJG licence).
# pnmquant picks colours with a median cut, so a rerun gives the same files only with
# the same netpbm version.
set -e
T=${1:-testorig.ppm}
ppmtopcx -24bit "$T" > netpbm_24bit_rle.pcx
pnmquant 256 "$T" | ppmtopcx -8bit > netpbm_8bit_rle.pcx
pnmquant 16 "$T" > q16.ppm
ppmtopcx q16.ppm > netpbm_4bit_planar_rle.pcx
ppmtopcx -packed q16.ppm > netpbm_4bit_packed_rle.pcx
ppmtopgm "$T" | pamditherbw | ppmtopcx > netpbm_1bit_rle.pcx
rm -f q16.ppm
convert "$T" -compress None imagemagick_24bit_none.pcx
convert "$T" -colors 256 -compress None imagemagick_8bit_none.pcx
