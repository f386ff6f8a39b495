// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's "Language": the languages the program speaks, the
// automatic choice first; a change is stored and applies from the next start.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>

#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace pictavo {

void TfmMain::BuildLanguageMenu() {
  mnuLanguage = mnuView->addMenu(tr("&Language"));
  mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
  auto* group = new QActionGroup(this);
  const std::string stored = NormalizeLanguageSetting(settings_.ReadLanguage());
  for (const char* setting : kLanguageSettings) {
    QAction* item = mnuLanguage->addAction(LanguageName(setting));
    item->setData(QString::fromUtf8(setting));
    item->setCheckable(true);
    item->setChecked(stored == setting);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { mnuLanguageClick(item); });
  }
}

void TfmMain::mnuLanguageClick(QAction* item) {
  const std::string chosen = item->data().toString().toStdString();
  if (chosen == NormalizeLanguageSetting(settings_.ReadLanguage())) return;
  try {
    settings_.WriteLanguage(chosen);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  // Every window is built in the language of the start; a restart is the
  // simple and complete way to switch.
  QMessageBox::information(this, tr("Language"),
                           tr("The new language takes effect when Pictavo starts again."));
}

}  // namespace pictavo
