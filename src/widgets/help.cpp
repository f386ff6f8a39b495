// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages and the home page, opened through the desktop.
#include "widgets/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace pictavo {

namespace {

struct TopicPage {
  int topic;
  const char* page;
};

constexpr TopicPage kPages[] = {
    {kHelpMainWindow, "main-window.html"},   {kHelpHowToUse, "how-to-use.html"},
    {kHelpRedEye, "red-eye.html"},           {kHelpBoxEditor, "box-editor.html"},
    {kHelpBoxSettings, "box-settings.html"},
};

// The maker's public address; empty until the project has one.
constexpr const char* kHomePageAddress = "";

bool HasIndex(const QString& folder) {
  return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/index.html"));
}

}  // namespace

QString HelpFolder() {
  const QString fromEnv = qEnvironmentVariable("PICTAVO_HELP_DIR");
  if (HasIndex(fromEnv)) return fromEnv;
  const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../share/pictavo/help"));
  if (HasIndex(installed)) return installed;
#ifdef PICTAVO_SOURCE_HELP
  return QStringLiteral(PICTAVO_SOURCE_HELP);
#else
  return installed;
#endif
}

QUrl HelpUrl(int topic) {
  QString page = QStringLiteral("index.html");
  for (const TopicPage& p : kPages)
    if (p.topic == topic) page = QLatin1String(p.page);
  return QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + page);
}

QUrl HomePageUrl() {
  const QUrl address(QString::fromUtf8(kHomePageAddress));
  return address.isEmpty() ? HelpUrl(0) : address;
}

bool OpenHelp(int topic) { return QDesktopServices::openUrl(HelpUrl(topic)); }

bool OpenHomePage() { return QDesktopServices::openUrl(HomePageUrl()); }

}  // namespace pictavo
