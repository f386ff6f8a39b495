#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME Files (Nautilus): Scripts > "Process with Pictavo". Nautilus runs a
# script in the folder shown, with the selected files as arguments; the
# running Pictavo asks with its menu which box processes them.
# Install for one user:
#   mkdir -p ~/.local/share/nautilus/scripts
#   cp /usr/share/pictavo/file-managers/process-with-pictavo.sh \
#      ~/.local/share/nautilus/scripts/'Process with Pictavo'
[ $# -gt 0 ] || exit 0
exec pictavo "$@"
