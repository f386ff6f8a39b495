// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of pictavo: --help, --version, --box NAME and the files
// to process, read with QCommandLineParser.
#pragma once

#include <QString>
#include <QStringList>

namespace pictavo {

struct StartRequest {
  enum class Action { Window, Help, Version, Error };
  Action action = Action::Window;
  QStringList files;  // absolute paths, in the order given
  QString box;        // --box: a box's caption or file name; empty for the menu
  QString error;      // with Action::Error: what is wrong, for standard error
};

// Reads `arguments` (the program's name first). Relative file names are made
// absolute against `workingFolder`, so that the running copy that takes
// them over finds them. Needs no application object.
StartRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder);

// The text of --help, in the language installed.
QString HelpText();

// The text of --version: the program's version and the libraries it is
// built with, Qt's among them.
QString VersionText();

}  // namespace pictavo
