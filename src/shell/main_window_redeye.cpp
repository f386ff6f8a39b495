// SPDX-License-Identifier: GPL-3.0-or-later
// The main window opens a red-eye fixer per drop on the quick box's
// red-eye button.
#include "editor/help_topics.h"
#include "redeye/redeye_fixer.h"
#include "shell/main_window.h"

namespace pictavo {

void TfmMain::OpenRedEyeFixer(const QStringList& files) {
  // Owned by the main window, not modal, no question; each drop opens
  // another window, which deletes itself when closed.
  auto* fixer = new TfmRedEyeFixer(confirmations_, this);
  connect(fixer, &TfmRedEyeFixer::helpRequested, this, [](int topic) { OpenHelpTopic(topic); });
  fixer->SetFileList(files);
  fixer->show();
}

}  // namespace pictavo
