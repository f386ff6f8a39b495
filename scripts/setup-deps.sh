#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Pictavo needs.
# A quick no-op when all of them are present.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache clang-format clang-tidy
  # codecs
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev zlib1g-dev libtiff-dev libgif-dev libopenjp2-7-dev
  # today's formats (HEIC through libheif, AVIF read through libavif and written through libheif),
  # metadata, colour
  libwebp-dev libheif-dev libavif-dev libjxl-dev libexiv2-dev liblcms2-dev
  # camera RAW (read only)
  libraw-dev
  # text (HarfBuzz: shaping of joined and right-to-left scripts)
  libfreetype-dev libfontconfig-dev libharfbuzz-dev fonts-dejavu-core
  # desktop program, Chinese captions, translations (lupdate/lrelease, Qt's own in Chinese)
  qt6-base-dev fonts-wqy-zenhei qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  # the X server tried before Qt starts (a clear message under Wayland without XWayland)
  # and the strip's task bar entry (the window manager's state, through xcb)
  libxcb1-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev xvfb xdotool x11-utils openbox trayer dbus pcmanfm-qt imagemagick desktop-file-utils
  # the trash view of pcmanfm-qt (trash:/// through GIO) in the undo end-to-end test
  gvfs libglib2.0-bin
  # xrdb: the desktop's scale (Xft.dpi) in the scaling end-to-end test
  x11-xserver-utils
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # a Wayland session in the end-to-end tests: weston's headless back end with XWayland
  weston xwayland
  # GNU parallel: the test of sharded runs
  parallel
  # Debian packages (scripts/package.sh) and their test: dpkg-shlibdeps, the
  # validators of the desktop entry and AppStream file, man pages, lintian
  dpkg-dev file fakeroot appstream lintian man-db bash-completion
  # the arm64 check of the platform and effects layers (scripts/check-arm64.sh)
  g++-aarch64-linux-gnu
  # independent readers that tests use to confirm written files
  libimage-exiftool-perl pngcheck libtiff-tools libopenjp2-tools libjpeg-turbo-progs giflib-tools netpbm jpeginfo exiv2
  # the formats' own decoders (the decode benchmark) and a wide-gamut test profile
  libheif-examples libavif-bin libjxl-tools webp colord-data icc-profiles-free
  # LibRaw's own developer (the RAW benchmark, bench/raw-peers.sh)
  libraw-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup-deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
