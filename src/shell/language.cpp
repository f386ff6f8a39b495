// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the desktop program.
#include "shell/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace pictavo {

namespace {

bool SameIgnoringCase(const std::string& a, const char* b) {
  return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The translators in use; replaced as a whole by the next InstallLanguage.
// They live as long as the application object that holds them.
std::unique_ptr<QTranslator>& OwnTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
std::unique_ptr<QTranslator>& QtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (translator) QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

void Install(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> translator) {
  if (QCoreApplication::installTranslator(translator.get())) slot = std::move(translator);
}

}  // namespace

std::string NormalizeLanguageSetting(const std::string& setting) {
  for (const char* known : kLanguageSettings)
    if (SameIgnoringCase(setting, known)) return known;
  return kLanguageAuto;
}

std::string ResolveLanguage(const std::string& setting, const QStringList& desktopLanguages) {
  const std::string chosen = NormalizeLanguageSetting(setting);
  if (chosen != kLanguageAuto) return chosen;
  for (const QString& name : desktopLanguages) {
    const QLocale::Language language = QLocale(name).language();
    if (language == QLocale::Chinese) return kLanguageChinese;
    if (language == QLocale::English) return kLanguageEnglish;
  }
  return kLanguageEnglish;
}

void InstallLanguage(const std::string& language) {
  Remove(OwnTranslator());
  Remove(QtTranslator());
  // The texts in the code are the English ones: English needs no translator.
  if (language == kLanguageEnglish) return;

  const QString name = QString::fromStdString(language);
  auto own = std::make_unique<QTranslator>();
  if (own->load(QStringLiteral(":/i18n/pictavo_") + name)) Install(OwnTranslator(), std::move(own));
  // Qt's own buttons and dialogs (Yes, No, Cancel, the colour and file
  // dialogs); without the package that ships them they stay English.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_") + name,
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    Install(QtTranslator(), std::move(qt));
}

QString LanguageName(const std::string& setting) {
  if (setting == kLanguageAuto)
    return QCoreApplication::translate("Language", "Automatic (desktop language)");
  // The locale whose own name for its language is the plain one: "en" alone
  // would say "American English".
  const char* locale = setting == kLanguageEnglish ? "en_001" : setting.c_str();
  return QLocale(QString::fromUtf8(locale)).nativeLanguageName();
}

}  // namespace pictavo
