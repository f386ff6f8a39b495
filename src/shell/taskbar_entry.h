// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a window has an entry in the desktop's task bar. Under X11 that
// is the window manager's "skip taskbar" state of the window; elsewhere
// the window keeps what the platform gives it.
#pragma once

class QWidget;

namespace pictavo {

// Takes effect on a window that is on screen (mapped).
void ShowInTaskbar(QWidget& window, bool shown);

}  // namespace pictavo
