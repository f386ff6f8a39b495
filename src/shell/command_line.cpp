// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of pictavo.
#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include "imaging/version_text.h"

namespace pictavo {

namespace {

// The options as --help lists them; the texts are translated when the
// parser is made, so it is made again for the help text.
struct Parser {
  QCommandLineParser parser;
  // Default member initializers run in declaration order before the constructor body, so the
  // options are complete by the time the body registers them.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QCoreApplication::translate("CommandLine", "Show this help and exit.")};
  QCommandLineOption version{
      {QStringLiteral("v"), QStringLiteral("version")},
      QCoreApplication::translate("CommandLine", "Show the version and the libraries and exit.")};
  // The value name in the last argument is what makes this option take a value; a bare `--box` at
  // the end of the line therefore already fails in parse().
  QCommandLineOption box{
      QStringLiteral("box"),
      QCoreApplication::translate(
          "CommandLine",
          "Process the files with the box NAME (its caption, or its file name such as "
          "box3.dat) at once, without the menu."),
      QCoreApplication::translate("CommandLine", "NAME")};

  Parser() {
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Edit pictures in batches by drag and drop.\n"
        "With files, the running Pictavo (started if needed) comes into view and asks with a "
        "menu which box processes them."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(box);
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("CommandLine", "Pictures or folders to process."),
        QCoreApplication::translate("CommandLine", "[FILE...]"));
  }
};

}  // namespace

// Uses parse(), which only reports its findings, so errors, help and version all come back to the
// caller as an action. A parse error wins over the rest: `--help` beside an unknown option gives
// Error.
StartRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder) {
  Parser p;
  StartRequest request;
  if (!p.parser.parse(arguments)) {
    request.action = StartRequest::Action::Error;
    request.error = p.parser.errorText();
    return request;
  }
  // Help is tested before version, and both return before files and box are read, so `--help
  // --version` gives Help with an empty file list.
  if (p.parser.isSet(p.help)) {
    request.action = StartRequest::Action::Help;
    return request;
  }
  if (p.parser.isSet(p.version)) {
    request.action = StartRequest::Action::Version;
    return request;
  }
  // Absolute names keep their folder; relative ones are joined to it and tidied as text only. With
  // /home/u as the folder, `../pics/./a.png` becomes /home/pics/a.png.
  const QDir base(workingFolder);
  for (const QString& file : p.parser.positionalArguments())
    request.files << QDir::cleanPath(base.absoluteFilePath(file));
  request.box = p.parser.value(p.box);
  // isSet() tells an empty name from an absent option, since value() is empty for both. Trimming
  // serves this test only: `--box "  "` is refused, while a usable name keeps its outer spaces.
  if (p.parser.isSet(p.box) && request.box.trimmed().isEmpty()) {
    request.action = StartRequest::Action::Error;
    request.error = QCoreApplication::translate("CommandLine", "--box needs the name of a box.");
  } else if (!request.box.isEmpty() && request.files.isEmpty()) {
    request.action = StartRequest::Action::Error;
    request.error = QCoreApplication::translate("CommandLine", "--box needs files to process.");
  }
  // Without an error the action is still the default Window, with or without files, so callers
  // must look at `files` too.
  return request;
}

QString HelpText() {
  Parser p;
  return p.parser.helpText();
}

QString VersionText() {
  // The two arguments select the overload from version_text.h, so this does not call itself.
  // qVersion() reports the Qt loaded at run time.
  return QString::fromStdString(VersionText("pictavo", {{"Qt", qVersion()}}));
}

}  // namespace pictavo
