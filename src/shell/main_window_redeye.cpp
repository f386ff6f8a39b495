// SPDX-License-Identifier: GPL-3.0-or-later
// The main window opens a red-eye fixer per drop on the quick box's
// red-eye button.
#include "redeye/redeye_fixer.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/settings.h"
#include "widgets/help.h"

namespace pictavo {

void TfmMain::OpenRedEyeFixer(const QStringList& files) {
  // Owned by the main window, not modal, no question; each drop opens
  // another window, which deletes itself when closed.
  auto* fixer = new TfmRedEyeFixer(confirmations_, this);
  connect(fixer, &TfmRedEyeFixer::helpRequested, fixer,
          [fixer](int topic) { OpenHelp(topic, fixer); });
  fixer->SetFileList(files);
  // A save is a run of the quick box: its "Undo last run" takes it back.
  fixer->SetKeepOriginals(settings_.ReadKeepOriginals(),
                          BoxQuickProcessor ? BoxQuickProcessor->objectName() : QString());
  fixer->show();
}

}  // namespace pictavo
