// SPDX-License-Identifier: GPL-3.0-or-later
// Help topics: pages under resources/help, opened by the desktop's browser.
#include "editor/help_topics.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pictavo {

namespace {

// The installed help folder beside the program, else the source tree's.
QString HelpFolder() {
  // Needs the application object to exist already.
  const QString app = QCoreApplication::applicationDirPath();
  // The first folder that exists wins, and absolutePath() takes the ".." out before the path
  // becomes part of a URL.
  for (const QString& folder : {app + QStringLiteral("/../share/pictavo/help"),
                                app + QStringLiteral("/help"), QStringLiteral(PICTAVO_HELP_DIR)})
    if (QFileInfo(folder).isDir()) return QDir(folder).absolutePath();
  return QString();
}

}  // namespace

QString HelpTopicUrl(const QString& helpFolder, int topic) {
  if (helpFolder.isEmpty()) return QString();
  const QDir dir(helpFolder);
  const QString page = dir.filePath(QString::number(topic) + QStringLiteral(".html"));
  if (QFileInfo::exists(page)) return QUrl::fromLocalFile(page).toString();
  const QString index = dir.filePath(QStringLiteral("index.html"));
  if (QFileInfo::exists(index)) {
    QUrl url = QUrl::fromLocalFile(index);
    // Topic 12 gives "index.html#topic12"; the anchor is not looked up, so an index without it
    // still yields a URL.
    url.setFragment(QStringLiteral("topic") + QString::number(topic));
    return url.toString();
  }
  return QString();
}

void OpenHelpTopic(int topic) {
  const QString url = HelpTopicUrl(HelpFolder(), topic);
  // An empty URL covers both a help folder that was not found and one without a usable page, so
  // one test is enough.
  if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
}

}  // namespace pictavo
