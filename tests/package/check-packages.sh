#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the two Debian packages that scripts/package.sh made, as a user and
# a distribution would meet them: unpacked together into a temporary root
# (dpkg -x), the programs there answer --version, the desktop entry, the
# AppStream file and both man pages pass their validators, the completion
# completes, and lintian finds no error. Prints each package's size,
# Depends line and lintian's whole report.
# Usage: tests/package/check-packages.sh [FOLDER]   (default build/packages)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=${1:-$root/build/packages}
failures=0
ok() { echo "ok: $*"; }
bad() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

cli_deb=$(ls "$folder"/pictavo-cli_*.deb 2>/dev/null | head -n 1)
gui_deb=$(ls "$folder"/pictavo_*.deb 2>/dev/null | head -n 1)
[ -f "$cli_deb" ] || { echo "no pictavo-cli_*.deb in $folder" >&2; exit 1; }
[ -f "$gui_deb" ] || { echo "no pictavo_*.deb in $folder" >&2; exit 1; }
version=$(dpkg-deb -f "$cli_deb" Version)

for deb in "$cli_deb" "$gui_deb"; do
  echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  [ -n "$(dpkg-deb -f "$deb" Recommends)" ] && echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
done

# The engine's package runs without Qt; the desktop program needs the engine
# of its own version.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
gui_depends=$(dpkg-deb -f "$gui_deb" Depends)
[[ $cli_depends == *libexiv2* && $cli_depends == *libjpeg* ]] && ok "pictavo-cli depends on its libraries" ||
  bad "pictavo-cli's Depends lacks the libraries dpkg-shlibdeps finds: $cli_depends"
[[ $cli_depends != *qt* && $cli_depends != *Qt* ]] && ok "pictavo-cli does not depend on Qt" ||
  bad "pictavo-cli depends on Qt: $cli_depends"
[[ $gui_depends == *"pictavo-cli (= $version)"* && $gui_depends == *libqt6widgets6* ]] &&
  ok "pictavo depends on pictavo-cli (= $version) and Qt" ||
  bad "pictavo's Depends: $gui_depends"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$cli_deb" "$tmp/root"
dpkg -x "$gui_deb" "$tmp/root"
usr=$tmp/root/usr

for program in pictavo-cli pictavo; do
  # Stripped: no symbol table, no debug sections.
  file "$usr/bin/$program" | grep -q ', stripped' && ok "$program is stripped" ||
    bad "$program is not stripped: $(file -b "$usr/bin/$program")"
  first=$(QT_QPA_PLATFORM=offscreen "$usr/bin/$program" --version 2>&1 | head -n 1)
  [ "$first" = "$program $version" ] && ok "$program --version: $first" ||
    bad "$program --version printed '$first', not '$program $version'"
done
"$usr/bin/pictavo-cli" process --version | grep -q '^  libjxl ' && ok "pictavo-cli process --version names the libraries" ||
  bad "pictavo-cli process --version lacks the libraries"

desktop-file-validate "$usr/share/applications/pictavo.desktop" >"$tmp/desktop.txt" 2>&1 &&
  ! grep -q 'error:' "$tmp/desktop.txt" && ok "desktop-file-validate" ||
  bad "desktop-file-validate: $(cat "$tmp/desktop.txt")"
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" 2>&1 && ok "appstreamcli validate $(basename "$metainfo")" ||
  bad "appstreamcli validate: $(cat "$tmp/appstream.txt")"
for page in pictavo-cli pictavo; do
  file=$usr/share/man/man1/$page.1.gz
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$tmp/man.txt")
  [[ $text == *"$page -"* && ! -s $tmp/man.txt ]] && ok "man -l $page.1.gz" ||
    bad "man -l $page.1.gz: $(cat "$tmp/man.txt")"
done
for f in share/doc/pictavo-cli/copyright share/doc/pictavo/copyright share/pictavo/help/index.html \
  "share/pictavo/presets/Web 1600 px.bps" share/icons/hicolor/scalable/apps/pictavo.svg \
  share/bash-completion/completions/pictavo-cli; do
  [ -f "$usr/$f" ] && ok "installed $f" || bad "not installed: $f"
done

# The completion, as bash-completion loads it, over the installed program.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  complete_words() {  # words of the command line, the last one being completed
    PATH=$usr/bin:$PATH bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$0"
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _pictavo_cli pictavo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' "$usr/share/bash-completion/completions/pictavo-cli" "$@"
  }
  [[ $(complete_words pictavo-cli pro) == process ]] && ok "completion: commands" ||
    bad "completion of 'pictavo-cli pro': $(complete_words pictavo-cli pro)"
  [[ $(complete_words pictavo-cli process --ove) == --overwrite ]] && ok "completion: options" ||
    bad "completion of 'process --ove': $(complete_words pictavo-cli process --ove)"
  [[ $(complete_words pictavo-cli process --overwrite "" | sort | xargs) == "ask no yes" ]] &&
    ok "completion: option values" ||
    bad "completion of '--overwrite ': $(complete_words pictavo-cli process --overwrite "")"
fi

# lintian: errors fail the test; warnings and the rest are shown.
echo "== lintian"
lintian --display-info --fail-on error "$cli_deb" "$gui_deb" >"$tmp/lintian.txt" 2>&1
status=$?
cat "$tmp/lintian.txt"
[ $status -eq 0 ] && ok "lintian: no error" || bad "lintian reports errors (status $status)"

if [ $failures -gt 0 ]; then
  echo "check-packages: $failures check(s) failed" >&2
  exit 1
fi
echo "check-packages: both packages pass"
