// SPDX-License-Identifier: GPL-3.0-or-later
// The About window.
#include "shell/about.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "imaging/library_versions.h"
#include "imaging/version_text.h"
#include "shell/notices.h"

namespace pictavo {

// Builds a fixed-width dialog from top to bottom in its constructor: icon, name, version, purpose,
// libraries, licence and an OK button. The text comes from the static Version and Libraries, which
// need no window and can be called without one. The widgets are children of the dialog, so Qt
// deletes them with it.
TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmAbout"));
  setWindowTitle(tr("About Pictavo"));
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(TrayIconPicture(48));
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  auto* name = new QLabel(this);
  name->setObjectName(QStringLiteral("lblName"));
  name->setText(QStringLiteral("Pictavo"));
  QFont big = name->font();
  big.setBold(true);
  big.setPixelSize(16);
  name->setFont(big);
  layout->addWidget(name, 0, Qt::AlignHCenter);
  auto* version = new QLabel(tr("Version %1").arg(Version()), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  layout->addWidget(version, 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel(tr("Edit pictures in batches by drag and drop."), this), 0,
                    Qt::AlignHCenter);
  // One label holds the whole list, a line per library, so a longer list makes the label taller
  // without a change to the layout.
  auto* libraries = new QLabel(
      tr("Built with:") + QStringLiteral("\n") + Libraries().join(QLatin1Char('\n')), this);
  libraries->setObjectName(QStringLiteral("lblLibraries"));
  layout->addWidget(libraries);
  auto* licence = new QLabel(tr("Licence: GNU General Public License, version 3 or later "
                                "(GPL-3.0-or-later). The program comes with no warranty."),
                             this);
  licence->setObjectName(QStringLiteral("lblLicence"));
  // The licence is one long sentence pair; without wrapping it would not fit the fixed width set
  // below.
  licence->setWordWrap(true);
  layout->addWidget(licence);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The OK button only emits accepted; this connection is what closes the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setFixedWidth(320);
}

QString TfmAbout::Version() { return QString::fromLatin1(PictavoVersion()); }

QStringList TfmAbout::Libraries() {
  // qVersion() reports the Qt library loaded at run time, and starting the list with it keeps Qt
  // ahead of the image libraries.
  QStringList lines{QStringLiteral("Qt ") + QLatin1String(qVersion())};
  for (const auto& [library, version] : ImageLibraryVersions())
    lines << QString::fromStdString(library + " " + version);
  return lines;
}

}  // namespace pictavo
