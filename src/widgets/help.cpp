// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages and the home page, opened through the desktop.
#include "widgets/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "widgets/help_window.h"

namespace pictavo {

namespace {

// Turns a topic number into a local URL and hands it to the desktop, with the program's own
// HelpWindow as the fallback. The help folder is looked up anew for each URL, so nothing is cached
// between calls. Both Open functions end in OpenPage, whose result tells whether the desktop
// accepted the URL; it is false even when the fallback window then shows the page.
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
  // A variable that is unset, or names a folder without index.html, falls through to the next
  // place.
  if (HasIndex(fromEnv)) return fromEnv;
  const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../share/pictavo/help"));
  if (HasIndex(installed)) return installed;
#ifdef PICTAVO_SOURCE_HELP
  return QStringLiteral(PICTAVO_SOURCE_HELP);
#else
  // Returned without an index check, so the folder may not exist.
  return installed;
#endif
}

QUrl HelpUrl(int topic) {
  for (const TopicPage& p : kPages)
    if (p.topic == topic) {
      QUrl url = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + QLatin1String(p.page));
      // Topic 110 gives red-eye.html#topic-110.
      url.setFragment(QStringLiteral("topic-%1").arg(topic));
      return url;
    }
  return QUrl::fromLocalFile(HelpFolder() + QStringLiteral("/index.html"));
}

QUrl HomePageUrl() {
  const QUrl address(QString::fromUtf8(kHomePageAddress));
  // Topic 0 matches no row of kPages, so HelpUrl(0) yields the index.
  return address.isEmpty() ? HelpUrl(0) : address;
}

namespace {

bool OpenPage(const QUrl& url, QWidget* parent) {
  if (QDesktopServices::openUrl(url)) return true;
  // Nothing would show: the program shows the page itself.
  if (!url.isLocalFile()) return false;
  // WA_DeleteOnClose frees the window, so the pointer need not be kept.
  auto* window = new HelpWindow(parent ? parent->window() : nullptr);
  window->ShowPage(url);
  window->show();
  window->raise();
  window->activateWindow();
  return false;
}

}  // namespace

bool OpenHelp(int topic, QWidget* parent) { return OpenPage(HelpUrl(topic), parent); }

bool OpenHomePage(QWidget* parent) { return OpenPage(HomePageUrl(), parent); }

}  // namespace pictavo
