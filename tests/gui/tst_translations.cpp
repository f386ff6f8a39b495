// SPDX-License-Identifier: GPL-3.0-or-later
// The translations stay complete: every text the code marks for translation
// has its Chinese in translations/pictavo_zh_CN.ts and the file holds no
// text the code lost; no widget text in src/ bypasses tr(), and no Chinese
// is written in the code itself.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "gui_support.h"

namespace {

// Checks translations on the source text itself, so no window has to be opened. WithoutComments
// prepares a file for UntranslatedTexts, which cuts out the argument list of each widget call with
// MatchingParen, drops the translated calls from it and reports the literals with letters that are
// left. One test proves this scanner on small snippets and another runs it over the folders that
// show windows. The others search src for Chinese characters and compare the .ts file with what
// lupdate extracts.
const QString kSource = QStringLiteral(PICTAVO_SOURCE_DIR);
// The layers that show windows; the others hold no widget text.
const QStringList kUiFolders = {QStringLiteral("src/widgets"), QStringLiteral("src/shell"),
                                QStringLiteral("src/editor"), QStringLiteral("src/redeye"),
                                QStringLiteral("src/app")};
// Names that are the same in every language.
const QStringList kNames = {QStringLiteral("Pictavo")};

// The code without its comments; string and character literals stay whole.
QString WithoutComments(const QString& code) {
  QString out;
  out.reserve(code.size());
  // Each branch leaves i on the last character it consumed, so the loop's own ++i steps to the
  // first one not yet seen.
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype start = i;
      // A backslash takes the next character with it, so the inner quote of "a\"b" does not end
      // the literal. Literals are consumed whole, which keeps a // inside quotes from being cut as
      // a comment.
      for (++i; i < code.size() && code[i] != c; ++i)
        if (code[i] == u'\\') ++i;
      // In an unclosed literal i runs past the end; mid() then returns just what is there.
      out += code.mid(start, i - start + 1);
    } else if (c == u'/' && next == u'/') {
      while (i < code.size() && code[i] != u'\n') ++i;
      out += u'\n';
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed comment swallows the rest of the code; otherwise i rests on the closing slash.
      i = end < 0 ? code.size() : end + 1;
      out += u' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The end of the parenthesised list that opens at `open`, literals skipped.
qsizetype MatchingParen(const QString& code, qsizetype open) {
  // For "(a, f(b))" with open at 0 the depth goes 1, 2, 1, 0 and the result is 8.
  int depth = 0;
  for (qsizetype i = open; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      for (++i; i < code.size() && code[i] != c; ++i)
        if (code[i] == u'\\') ++i;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')' && --depth == 0) {
      return i;
    }
  }
  // Without a closing parenthesis the last index is returned, so the callers' lengths, end - open
  // + 1, stay inside the text.
  return code.size() - 1;
}

// `arguments` less every call that translates its literal.
QString WithoutTranslatedCalls(QString arguments) {
  // The word boundary keeps str( from passing as tr(. The match has to end on the parenthesis,
  // since the loop takes its position from there.
  static const QRegularExpression translating(
      QStringLiteral("\\b(tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\\s*\\("));
  // Each removal shifts the text behind it, so the search begins anew on the shortened string
  // until nothing matches. Of tr("Total Error: ") + QString::number(n) only the tail from the plus
  // sign on remains.
  for (auto m = translating.match(arguments); m.hasMatch(); m = translating.match(arguments)) {
    const qsizetype open = m.capturedEnd() - 1;
    arguments.remove(m.capturedStart(), MatchingParen(arguments, open) - m.capturedStart() + 1);
  }
  return arguments;
}

// Each literal with a letter in it that reaches a widget's text untranslated,
// as "text" in "call".
QStringList UntranslatedTexts(const QString& source) {
  // All three alternatives end on the opening parenthesis, and a new one must too, because the
  // argument list is cut from capturedEnd() - 1. QMessageBox::warning( is found through its bare
  // function name.
  static const QRegularExpression call(QStringLiteral(
      "\\b(setText|setToolTip|setWindowTitle|setStatusTip|setWhatsThis|setPlaceholderText|"
      "setTitle|setInformativeText|setDetailedText|setLabelText|setItemText|setTabText|"
      "addMenu|addAction|addItem|addItems|insertItem|addTab|showMessage|"
      "information|warning|critical|question|about)\\s*\\(|"
      "\\bnew\\s+Q(Label|PushButton|CheckBox|RadioButton|GroupBox|Action|Menu|ToolButton|"
      "MessageBox)\\s*\\(|\\bQMessageBox\\s+\\w+\\s*\\("));
  // Group 1 is the text as written in the code, with its escapes still as backslash pairs.
  static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
  const QString code = WithoutComments(source);
  QStringList found;
  // The search goes on right behind the opening parenthesis, so a listed call nested in another's
  // arguments is scanned by itself as well, and its literal is reported under both.
  for (auto calls = call.globalMatch(code); calls.hasNext();) {
    const auto m = calls.next();
    const qsizetype open = m.capturedEnd() - 1;
    const QString arguments =
        WithoutTranslatedCalls(code.mid(open, MatchingParen(code, open) - open + 1));
    for (auto texts = literal.globalMatch(arguments); texts.hasNext();) {
      const QString text = texts.next().captured(1);
      static const QRegularExpression escape(QStringLiteral("\\\\."));
      const QString shown = QString(text).remove(escape);  // "\n" is no word
      // Digits and punctuation alone are no words, so "0" passes; Chinese characters count as
      // letters and are reported.
      const bool words =
          std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetter(); });
      // The exemption needs the whole literal to be the name: "Pictavo" passes, a sentence
      // containing it does not.
      if (words && !kNames.contains(text))
        found << QStringLiteral("\"%1\" in %2").arg(text, m.captured(0).simplified());
    }
  }
  return found;
}

// Counts UTF-16 units from 0x4e00 to 0x9fff, both included; full-width punctuation lies outside
// that range and is not noticed.
bool HasChinese(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

// Absolute paths from the folder and all below it, sorted because QDirIterator promises no order.
// A folder that does not exist gives an empty list.
QStringList SourceFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(kSource + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// A file that cannot be opened reads as empty, just like an empty one, so a caller that must tell
// them apart needs its own check.
QString Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TstTranslations : public QObject {
  Q_OBJECT

 private slots:
  // The first rows hold texts the scan must report, in the form "text" in call; the rows with an
  // empty list must pass unreported.
  void scanFindsUntranslatedWidgetTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("literal text") << "label->setText(QStringLiteral(\"Presets\"));"
                                  << QStringList{"\"Presets\" in setText("};
    QTest::newRow("plain literal hint")
        << "box->setToolTip(\"Open settings\");" << QStringList{"\"Open settings\" in setToolTip("};
    QTest::newRow("menu item") << "menu->addAction(QString::fromUtf8(\"Exit\"), this, &f);"
                               << QStringList{"\"Exit\" in addAction("};
    QTest::newRow("label built with its text")
        << "auto* l = new QLabel(QStringLiteral(\"Total\"), this);"
        << QStringList{"\"Total\" in new QLabel("};
    QTest::newRow("message box caption")
        << "QMessageBox::warning(this, QStringLiteral(\"Oops\"), message);"
        << QStringList{"\"Oops\" in warning("};
    // The arguments span two lines and mix both kinds: tr("Warning") is removed, and only "Sure?"
    // is left to report.
    QTest::newRow("message box object")
        << "QMessageBox box(QMessageBox::Warning, tr(\"Warning\"),\n    \"Sure?\", buttons);"
        << QStringList{"\"Sure?\" in QMessageBox box("};
    QTest::newRow("Chinese literal") << "w->setWindowTitle(QStringLiteral(\"错误\"));"
                                     << QStringList{"\"错误\" in setWindowTitle("};
    QTest::newRow("tr") << "label->setText(tr(\"Presets\"));" << QStringList{};
    // The escaped quotes and the parentheses inside the literal must not end the translate call
    // early.
    QTest::newRow("translate with context")
        << "label->setToolTip(QCoreApplication::translate(\"Boxes\", \"Open (\\\"x\\\")\"));"
        << QStringList{};
    QTest::newRow("tr with a built tail")
        << "label->setText(tr(\"Total Error: \") + QString::number(n));" << QStringList{};
    // The replace call is not in the pattern, but its literals lie within the arguments of
    // setToolTip; without their escapes they are empty.
    QTest::newRow("line breaks") << "box->setToolTip(BoxText(h).replace(QStringLiteral(\"\\r\\n\"),"
                                    " QStringLiteral(\"\\n\")));"
                                 << QStringList{};
    QTest::newRow("number") << "label->setText(QStringLiteral(\"0\"));" << QStringList{};
    QTest::newRow("text from a variable")
        << "item->setText(QString::fromUtf8(size));" << QStringList{};
    QTest::newRow("program name") << "QMessageBox::critical(nullptr, \"Pictavo\", m);"
                                  << QStringList{};
    QTest::newRow("object name") << "label->setObjectName(QStringLiteral(\"lblName\"));"
                                 << QStringList{};
    QTest::newRow("comment") << "// label->setText(\"Old\");\n/* setToolTip(\"x\") */ f();"
                             << QStringList{};
  }
  void scanFindsUntranslatedWidgetTexts() {
    QFETCH(QString, code);
    QFETCH(QStringList, found);
    QCOMPARE(UntranslatedTexts(code), found);
  }

  void everyWidgetTextIsTranslated() {
    QStringList found;
    for (const QString& folder : kUiFolders)
      for (const QString& file : SourceFiles(folder))
        for (const QString& text : UntranslatedTexts(Read(file)))
          found << QDir(kSource).relativeFilePath(file) + QStringLiteral(": ") + text;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
  }

  // Reads the files whole, so a Chinese character in a comment fails as well, and covers all of
  // src rather than only the folders with windows.
  void noChineseInTheCode() {
    QStringList found;
    for (const QString& file : SourceFiles(QStringLiteral("src")))
      if (HasChinese(Read(file))) found << QDir(kSource).relativeFilePath(file);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("Chinese belongs in the .ts file: ") +
                                         found.join(QStringLiteral(", "))));
  }

  // lupdate run over the code into a copy of the .ts file: a text the file
  // lacks comes in unfinished, a text the code dropped turns obsolete.
  void translationFileMatchesTheCode() {
    const pictavo::testing::TempDir dir;
    QVERIFY(QDir(QString::fromStdString(dir.Path().string())).exists());
    const QString ts = QString::fromStdString(dir.File("pictavo_zh_CN.ts"));
    // lupdate rewrites the file it is given; working on a copy keeps the one in the source tree
    // unchanged.
    QVERIFY(QFile::copy(kSource + QStringLiteral("/translations/pictavo_zh_CN.ts"), ts));
    QStringList arguments{QStringLiteral("-I"), kSource + QStringLiteral("/src"),
                          QStringLiteral("-locations"), QStringLiteral("none")};
    for (const QString& folder : kUiFolders)
      if (QDir(kSource + u'/' + folder).exists()) arguments << kSource + u'/' + folder;
    arguments << QStringLiteral("-ts") << ts;
    QProcess lupdate;
    // Both output channels go into one log, so a failed check below can show all that lupdate
    // printed.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(PICTAVO_LUPDATE), arguments);
    // False when lupdate could not be started or ran longer than 60 seconds; only after this does
    // the exit code mean anything.
    QVERIFY(lupdate.waitForFinished(60000));
    const QByteArray log = lupdate.readAll();
    QVERIFY2(lupdate.exitCode() == 0, log.constData());
    QVERIFY2(!log.contains("Qualifying with unknown"), log.constData());

    // The lazy quantifiers stop at the nearest tag, and the dot has to match line breaks because a
    // message spans several lines. Group 3 is the translation's type, for example "unfinished",
    // and stays empty for a finished one.
    static const QRegularExpression message(
        QStringLiteral("<message>.*?<source>(.*?)</source>.*?<translation( type=\"(\\w+)\")?"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList wrong;
    int messages = 0;
    for (auto it = message.globalMatch(Read(ts)); it.hasNext();) {
      const auto m = it.next();
      ++messages;
      if (!m.captured(3).isEmpty()) wrong << m.captured(3) + QStringLiteral(": ") + m.captured(1);
    }
    // Without a single match the list of wrong texts would be empty too, and an unreadable file
    // would pass.
    QVERIFY(messages > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
  }
};

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
