// SPDX-License-Identifier: GPL-3.0-or-later
// Qt looks for its runtime folder while the application starts; without
// $XDG_RUNTIME_DIR it would leave "runtime-<user>" in the temporary folder.
// Including this gives the test program one of its own, removed at exit.
#pragma once

#include <QtGlobal>

#include "support/temp_dir.h"

namespace pictavo::testing {

inline const TempDir kQtRuntimeDir;
inline const bool kQtRuntimeDirSet =
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(kQtRuntimeDir.Path().string()));

}  // namespace pictavo::testing
