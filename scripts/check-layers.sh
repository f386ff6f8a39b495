#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming file and line, on an include in src/ that points up the layers
# (ARCHITECTURE.md section 2), a Qt header below the widgets, or a codec
# library header outside the imaging layer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The layers each layer may include from, its own among them; app may
# include anything. The shell opens the editor's and the red-eye fixer's
# windows, which never include the shell.
declare -A allowed=(
  [platform]="platform"
  [imaging]="platform imaging"
  [effects]="platform imaging effects"
  [engine]="platform imaging effects engine"
  [cli]="platform imaging effects engine cli"
  [widgets]="platform imaging effects engine widgets"
  [shell]="platform imaging effects engine widgets editor redeye shell"
  [editor]="platform imaging effects engine widgets editor"
  [redeye]="platform imaging effects engine widgets redeye"
)
# Layers that must build without Qt.
no_qt=" platform imaging effects engine cli "

# Headers of the codec libraries, which only the imaging layer wraps.
codec_re='^(jpeglib|jerror|jconfig|jmorecfg|turbojpeg|png|pngconf|tiffio|tiff|gif_lib|openjpeg|lcms2|exif|exiv2/.*|webp/.*|libheif/.*|avif/.*|jxl/.*|openjpeg-[0-9.]+/.*)\.(h|hpp)$|^exiv2/'
# FreeType's own headers and its FT_*_H include macros; the effects' text
# code draws with FreeType too.
freetype_re='^(ft2build\.h|freetype/.*|FT_[A-Z0-9_]+_H)$'

failures=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  rel=${file#src/}
  layer=${rel%%/*}
  dir=$(dirname "$file")
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<]?)([^\"\>[:space:]]+) ]] || continue
    quote=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    where="$file:$lineno"

    # Qt: <QWidget>, <QtCore/...>, "ui_*.h" and moc output.
    if [[ $no_qt == *" $layer "* ]] && [[ $name =~ ^Q[A-Za-z]*$|^Qt[A-Za-z]*/|^moc_|^ui_ ]]; then
      fail "$where" "Qt header <$name> below the widgets layer ($layer)"
      continue
    fi
    if [[ $name =~ $codec_re ]] && [[ $layer != imaging ]]; then
      fail "$where" "codec library header $name outside src/imaging"
      continue
    fi
    if [[ $name =~ $freetype_re ]] && [[ $layer != imaging ]] &&
      ! [[ $layer == effects && $(basename "$file") == text* ]]; then
      fail "$where" "FreeType header $name outside src/imaging and the effects' text code"
      continue
    fi

    # Project headers: "layer/..." from src/, or a path relative to the file.
    target=""
    if [[ $name == */* ]]; then
      first=${name%%/*}
      if [[ -n ${allowed[$first]+x} || $first == app ]] && [[ -e src/$name ]]; then
        target=$first
      elif [[ $quote == '"' ]]; then
        resolved=$(realpath -m --relative-to=src "$dir/$name")
        [[ $resolved != ../* && -e src/$resolved ]] && target=${resolved%%/*}
      fi
    fi
    [[ -z $target || $layer == app || $target == "$layer" ]] && continue
    if [[ -z ${allowed[$layer]+x} ]]; then
      fail "$where" "src/$layer is no known layer; add it to scripts/check-layers.sh"
    elif [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      fail "$where" "$layer includes $name from $target, which it may not (allowed: ${allowed[$layer]})"
    fi
  done <"$file"
done < <(find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) break the layering" >&2
  exit 1
fi
echo "check-layers: every include points down the layers"
