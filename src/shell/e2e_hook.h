// SPDX-License-Identifier: GPL-3.0-or-later
// The test hook for end-to-end runs: with PICTAVO_E2E set, the program
// reports on standard output when its window is ready, where its boxes
// are and which windows and controls it shows. It changes nothing else.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace pictavo {

bool E2EHookOn();
// One line, flushed at once; nothing when the hook is off.
void E2EPrint(const QString& line);
// "GEOM NAME X Y W H": the box's client area in screen coordinates.
// Places and sizes are in the screen's device pixels, as a test's pointer
// moves, also when the desktop is scaled.
void E2EPrintGeometry(const QWidget* box, const QRect& clientRect);
// With the hook on: whenever a named top-level window or dialog is shown,
// "SHOWN NAME", then "CTRL WINDOW.CONTROL X Y W H" for each of its visible
// named controls in screen coordinates; the controls again whenever a page
// control shows another page.
void E2EWatchWindows();
// With the hook on and PICTAVO_E2E_LATENESS set: a 10 ms timer on the
// user-interface thread prints "LATE MS" whenever it fires more than 20 ms
// after it was due, so that a test sees how long the event loop stalled.
void E2EWatchEventLoop();

}  // namespace pictavo
