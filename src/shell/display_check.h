// SPDX-License-Identifier: GPL-3.0-or-later
// Which window system pictavo runs on. The strip must sit at exact screen
// places and stay on top, which only X11 allows; under Wayland it runs
// through XWayland.
#pragma once

#include <QString>

namespace pictavo {

enum class DisplayCheck {
  PlatformChosen,  // QT_QPA_PLATFORM is set: the user's (or a test's) choice stands
  X11,             // an X server answers at $DISPLAY: QT_QPA_PLATFORM is set to xcb
  WaylandOnly,     // a Wayland session without XWayland
  None,            // no display at all
};

// Looks at the environment and tries the X server; with an X server it sets
// QT_QPA_PLATFORM to xcb for this process. Call before the application
// object exists.
DisplayCheck ChooseDisplay();

// Why the program cannot start on `check` (WaylandOnly or None), in the
// language installed.
QString DisplayProblem(DisplayCheck check);

}  // namespace pictavo
