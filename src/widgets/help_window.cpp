// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own help window.
#include "widgets/help_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pictavo {

// Builds a top-level window with a text browser above a row holding the page's path and a close
// button. The constructor creates the widgets that ShowPage then fills, so one window can be given
// several pages in turn. Closing it, by button or by Escape, also deletes it, so a caller must not
// use its pointer afterwards.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("fmHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Pictavo help"));
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);
  txtHelp = new QTextBrowser(this);
  txtHelp->setObjectName(QStringLiteral("txtHelp"));
  // Links to other help pages stay in the window, the web's go nowhere.
  txtHelp->setOpenLinks(true);
  txtHelp->setOpenExternalLinks(false);
  layout->addWidget(txtHelp, 1);
  auto* bottom = new QHBoxLayout;
  lblHelpPath = new QLabel(this);
  lblHelpPath->setObjectName(QStringLiteral("lblHelpPath"));
  lblHelpPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblHelpPath->setWordWrap(true);
  btnHelpClose = new QPushButton(tr("&Close"), this);
  btnHelpClose->setObjectName(QStringLiteral("btnHelpClose"));
  bottom->addWidget(lblHelpPath, 1);
  bottom->addWidget(btnHelpClose);
  layout->addLayout(bottom);
  connect(btnHelpClose, &QPushButton::clicked, this, &QWidget::close);
  // The shortcut belongs to the window, so Escape works while the text browser has the focus.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowPage(const QUrl& url) {
  txtHelp->setSource(url);
  // toLocalFile leaves out the fragment, so the label names the plain file.
  lblHelpPath->setText(tr("No browser could be started; the page is %1")
                           .arg(QDir::toNativeSeparators(url.toLocalFile())));
}

}  // namespace pictavo
