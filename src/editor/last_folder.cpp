// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the editor's Browse buttons open first.
#include "editor/last_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/data_folder.h"
#include "platform/ini_file.h"

namespace pictavo {

namespace {

// Reads and writes one key of the settings file, so that a Browse dialog can start where the last
// choice was made. An IniFile is made anew for each read or write, so no folder is cached here.
std::string SettingsFile() { return DataFolder() + "Pictavo.ini"; }
constexpr const char* kSection = "Window";
constexpr const char* kKey = "LastFolder";

}  // namespace

QString LastFolder() {
  const QString folder =
      QFile::decodeName(IniFile(SettingsFile()).ReadString(kSection, kKey, "").c_str());
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString BrowseStart(const QString& start) {
  // A start of spaces alone counts as empty, but other text is returned untrimmed.
  return start.trimmed().isEmpty() ? LastFolder() : start;
}

void RememberFolder(const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // For a file, absolutePath() gives the folder that holds it: "/a/b.jpg" is kept as "/a".
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  try {
    IniFile(SettingsFile()).WriteString(kSection, kKey, QFile::encodeName(folder).toStdString());
  } catch (const std::exception& e) {
    // Only a convenience: the choice itself stands.
    std::fprintf(stderr, "pictavo: %s\n", e.what());
  }
}

}  // namespace pictavo
