// SPDX-License-Identifier: GPL-3.0-or-later
// Runs put the originals they replace into the desktop's trash and journal
// themselves in the data folder: in a test program both lie in a temporary
// folder of the program ($XDG_DATA_HOME and $PICTAVO_HOME, also for the
// processes it starts), never in the home folder of the person running it.
#pragma once

#include <stdlib.h>

#include "temp_dir.h"

namespace pictavo::testing {

struct PrivateTrash {
  PrivateTrash() {
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("PICTAVO_HOME", (dir / "home").c_str(), 1);
  }
  TempDir dir;
};

// One a program, made before its tests run.
inline PrivateTrash kPrivateTrash;

}  // namespace pictavo::testing
