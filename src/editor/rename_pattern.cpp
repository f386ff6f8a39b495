// SPDX-License-Identifier: GPL-3.0-or-later
// Rename pattern identifiers.
#include "editor/rename_pattern.h"

#include <QCoreApplication>
#include <QStringList>

#include "engine/rename_identifiers.h"

namespace pictavo {

// Checks a rename pattern by elimination and builds the help text that explains its identifiers.
// The check strips the identifiers from a copy of the pattern and looks for a slash left over; the
// help is a fixed table, translated line by line on each call. The two share no list, so a new
// identifier has to be added to both.
bool RenamePatternKnown(const QString& pattern) {
  // The newer identifiers go first, as the engine expands them first.
  QString rest = QString::fromStdString(ExpandCameraIdentifiers(pattern.toStdString(), {}));
  // Each pass sees what the one before left, so the order counts: "//WF" becomes "/F" when /W
  // goes, but the turn of /F is past and the slash stays. Matching by case keeps /H apart from /h.
  for (const char* id : {"/F", "/W", "/H", "/d", "/m", "/y", "/h", "/n", "/s"})
    rest.replace(QLatin1String(id), QString(), Qt::CaseSensitive);
  // "/F(/Wx/H)" is down to "(x)" here and passes, as does an empty pattern; "a/b" keeps its slash
  // and is refused.
  return !rest.contains(QLatin1Char('/'));
}

QString IdentifierHelpText() {
  // QT_TRANSLATE_NOOP only marks a literal for extraction, so the table holds source text. Its
  // context must match the one given to translate() below, or the translation is not found.
  static const char* const kLines[] = {
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "Following identifiers that can be used to form a new filename:"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/F: Original file name"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/W: Photo width"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/H: Photo height"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/d: Created date of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/m: Created month of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/y: Created year of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/h: Created hour of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/n: Created minute of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/s: Created second of the file"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "/Ty /Tm /Td /Th /Tn /Ts: Year, month, day, hour, minute and second the "
                        "photo was taken (else those of the file)"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "/c: Running number of the file in its run; /c3: the same with 3 digits "
                        "(001, 002, ...)"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor", "/M: Camera model"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "*Identifier is case sensitive,/H is not the same as /h"),
      "",
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "Example if the original filename is 'photo.jpg' and the Output Format "
                        "that you set is JPEG"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "/F(/Wx/H): If the result width and height is 1024x768 then the new "
                        "filename is 'photo(1024x768).jpg'"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "/F_Small : The new filename is 'photo_small.jpg'"),
      QT_TRANSLATE_NOOP("pictavo::TfmProcessor",
                        "/F_/y/m/d : If the file created on 2006/01/31 then the new filename is "
                        "'photo_20060131.jpg'"),
  };
  QStringList lines;
  // The empty entry skips translation and becomes the blank line before the examples.
  for (const char* line : kLines)
    lines << (*line ? QCoreApplication::translate("pictavo::TfmProcessor", line) : QString());
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace pictavo
