#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# How jp2/openjpeg_97_lossy_*.jp2 were made (Debian 12 libopenjp2-tools 2.5.0,
# libjpeg-turbo-progs 2.1.5). Inputs: testorig.ppm (libjpeg-turbo source package,
# testimages/, IJG licence) and video-005.gray.jpeg (golang-1.19-src, BSD-3-Clause).
set -e
opj_compress -i testorig.ppm -o openjpeg_97_lossy_rgb.jp2 -I -r 20 -p RPCL
djpeg video-005.gray.jpeg > gray.pgm
opj_compress -i gray.pgm -o openjpeg_97_lossy_gray.jp2 -I -r 10
rm -f gray.pgm
