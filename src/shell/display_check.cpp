// SPDX-License-Identifier: GPL-3.0-or-later
// The window system pictavo runs on.
#include "shell/display_check.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <cstdlib>

namespace pictavo {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt ends the process (abort) when it cannot reach the X server, so the
// server is tried here first.
bool XServerAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = connection && xcb_connection_has_error(connection) == 0;
  if (connection) xcb_disconnect(connection);
  return ok;
}

}  // namespace

DisplayCheck ChooseDisplay() {
  if (Set("QT_QPA_PLATFORM")) return DisplayCheck::PlatformChosen;
  if (Set("DISPLAY") && XServerAnswers()) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return DisplayCheck::X11;
  }
  return Set("WAYLAND_DISPLAY") ? DisplayCheck::WaylandOnly : DisplayCheck::None;
}

QString DisplayProblem(DisplayCheck check) {
  if (check == DisplayCheck::WaylandOnly)
    return QCoreApplication::translate(
        "Startup",
        "Pictavo needs X11: its strip sits at exact places at the screen's edge and stays on "
        "top, which Wayland does not allow. This Wayland session offers no XWayland (no X "
        "server answers at DISPLAY). Install or enable XWayland (Debian: package xwayland) and "
        "start Pictavo again, or use pictavo-cli.");
  return QCoreApplication::translate(
      "Startup",
      "No display: no X server answers at DISPLAY and no Wayland session is running. Pictavo "
      "needs a desktop; pictavo-cli works without one.");
}

}  // namespace pictavo
