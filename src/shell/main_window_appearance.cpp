// SPDX-License-Identifier: GPL-3.0-or-later
// The View and Help menus and the toolbar: themes, opacity, hints, the
// window items, help, the home page and About; the notices and the way
// the main window runs its modal dialogs.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include "shell/about.h"
#include "shell/box_icons.h"
#include "shell/main_window.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/taskbar_entry.h"
#include "shell/themes.h"
#include "widgets/box_column.h"
#include "widgets/dont_ask_again.h"
#include "widgets/help.h"
#include "widgets/work_area.h"

namespace pictavo {

namespace {

// The opacity items: caption and tenths of full opacity.
constexpr int kOpacityTenths[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};

// The don't-ask-again questions registered at start.
constexpr int kQuestionIds[] = {1, 2, 3, 4};

QAction* CheckItem(QMenu* menu, const QString& caption, const char* name, bool checked) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QLatin1String(name));
  item->setCheckable(true);
  item->setChecked(checked);
  return item;
}

}  // namespace

void TfmMain::BuildViewMenu() {
  itmSkin = mnuView->addMenu(tr("&Appearance"));
  itmSkin->setObjectName(QStringLiteral("itmSkin"));
  auto* skins = new QActionGroup(this);
  QStringList captions{tr("Default")};
  for (const Theme& t : Themes()) captions << QLatin1String(t.shown);
  for (const QString& caption : captions) {
    QAction* item = itmSkin->addAction(caption);
    item->setCheckable(true);
    skins->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { SetSkinCLick(item); });
  }

  mnuOpacity = mnuView->addMenu(tr("Window &opacity"));
  mnuOpacity->setObjectName(QStringLiteral("mnuOpacity"));
  auto* opacities = new QActionGroup(this);
  for (int tenths : kOpacityTenths) {
    QAction* item = mnuOpacity->addAction(QStringLiteral("%1%").arg(tenths * 10));
    item->setData(tenths);
    item->setCheckable(true);
    item->setChecked(tenths == 10);
    opacities->addAction(item);
    connect(item, &QAction::triggered, this, [this, tenths] { SetTransparency(tenths); });
  }

  mnuView->addSeparator();
  actHint->setToolTip(tr("Enable or disable the hints"));
  mnuView->addAction(actHint);
  connect(actHint, &QAction::triggered, this, &TfmMain::actHintExecute);
  mnuView->addSeparator();
  // Always on top is changed only in the settings file; the item stays hidden.
  mnuAlwaysonTop = CheckItem(mnuView, tr("Always on top"), "mnuAlwaysonTop", true);
  mnuAlwaysonTop->setVisible(false);
  connect(mnuAlwaysonTop, &QAction::triggered, this, &TfmMain::actAlwaysOnTopExecute);
  actAutoSize->setToolTip(tr("Adjust the window size to newly added boxes"));
  mnuView->addAction(actAutoSize);
  connect(actAutoSize, &QAction::triggered, this, &TfmMain::actAutoSizeExecute);
  mnuAutoHide = CheckItem(mnuView, tr("Auto h&ide"), "mnuAutoHide", true);
  connect(mnuAutoHide, &QAction::triggered, this, &TfmMain::mnuAutoHideClick);
  actSearchFolders = CheckItem(mnuView, tr("Search dropped folders"), "actSearchFolders",
                               settings_.ReadSearchDroppedFolders());
  actSearchFolders->setToolTip(
      tr("A dropped folder stands for the pictures in it and in its sub-folders"));
  connect(actSearchFolders, &QAction::triggered, this, [this](bool on) {
    try {
      settings_.WriteSearchDroppedFolders(on);
    } catch (const std::exception& e) {
      ReportError(QString::fromUtf8(e.what()));
    }
  });
  mnuView->addSeparator();
  mnuView->setToolTipsVisible(true);
}

void TfmMain::BuildHelpMenu() {
  mnuHelp = MenuBar->addMenu(tr("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  actHelp = mnuHelp->addAction(tr("Pictavo &help"), this, &TfmMain::TBXItem3Click);
  actHelp->setObjectName(QStringLiteral("TBXItem3"));
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(actHelp);  // F1 anywhere in the window
  actHomePage = mnuHelp->addAction(tr("Visit the home &page..."), this, &TfmMain::TBXItem32Click);
  actHomePage->setObjectName(QStringLiteral("TBXItem32"));
  mnuHelp->addSeparator();
  actAbout = mnuHelp->addAction(tr("&About"), this, &TfmMain::TBXItem18Click);
  actAbout->setObjectName(QStringLiteral("TBXItem18"));
}

void TfmMain::SetSkinCLick(QAction* item) {
  const Theme* theme = FindTheme(ThemeOfItem(item->text()));
  // "Default" names no theme: the current one stays.
  if (!theme) return;
  ApplyThemePalette(*qApp, *theme);
  theme_ = QLatin1String(theme->name);
  // The caption, the menu bar with its menus, the toolbar and the pop-up
  // menus; the rest follows the palette.
  const QString sheet = ThemeStyleSheet(*theme);
  for (QWidget* part : std::initializer_list<QWidget*>{pnlTop, MenuBar, tbBoxes, mnuTray, BoxPopup,
                                                       popSize, pnlBottom})
    part->setStyleSheet(sheet);
  QPalette face = Column->palette();
  face.setColor(QPalette::Window, theme->face);
  for (QWidget* w : {static_cast<QWidget*>(Column), Column->viewport(), Column->Panel(), pnlBottom})
    w->setPalette(face);
  // The theme's bars may be taller or lower: the column's visible height
  // changes without the window's size, and its panel must follow.
  tmrResize->start();
}

void TfmMain::SelectSkin(const QString& name) {
  for (QAction* item : itmSkin->actions()) {
    if (item->text().compare(name, Qt::CaseInsensitive) != 0) continue;
    SetSkinCLick(item);
    item->setChecked(true);
  }
}

QString TfmMain::GetSkinName() const { return SkinNameOfTheme(theme_); }

void TfmMain::SelectOpacity(int percent) {
  // A value no item has (15, 150) leaves the window opaque and "100%" checked.
  for (QAction* item : mnuOpacity->actions()) {
    if (item->data().toInt() != percent / 10) continue;
    SetTransparency(item->data().toInt());
    item->setChecked(true);
  }
}

void TfmMain::actHintExecute() {
  if (!actHint->isChecked()) QToolTip::hideText();
}

int TfmMain::ShowModalForm(QDialog& form) {
  ShowInTaskbar(*this, true);
  const int result = form.exec();
  ShowInTaskbar(*this, false);
  return result;
}

void TfmMain::tmrWelcomeTimer() {
  tmrWelcome->stop();
  TfmWelcome welcome(this);
  // The welcome speaks of the strip: it stands beside it, not over it.
  MoveAside(welcome, frameGeometry());
  if (ShowModalForm(welcome) != QDialog::Accepted) return;
  try {
    settings_.WriteFirstTime(false);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TfmMain::TBXItem3Click() { OpenHelp(kHelpMainWindow, this); }

void TfmMain::TBXItem32Click() { OpenHomePage(this); }

void TfmMain::Label1Click() { OpenHomePage(this); }

void TfmMain::TBXItem18Click() {
  TfmAbout about(this);
  ShowModalForm(about);
}

void TfmMain::mnuRunStartupClick() { settings_.WriteRunAtStartup(mnuRunStartup->isChecked()); }

void TfmMain::ResetAnswersClick() {
  for (int id : kQuestionIds)
    if (confirmations_.IsRegistered(id)) confirmations_.Reset(id);
  QMessageBox::information(this, QStringLiteral("Pictavo"),
                           tr("Every question answered with \"Do not ask me again\" will be asked "
                              "again."));
}

}  // namespace pictavo
