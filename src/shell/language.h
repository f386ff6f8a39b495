// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the desktop program: the setting "Language" resolved
// against the desktop's locale, and the translators that make tr() speak it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <string>

namespace pictavo {

// The values of the setting "Language", in the order the menu lists them.
inline constexpr const char* kLanguageAuto = "auto";
inline constexpr const char* kLanguageEnglish = "en";
inline constexpr const char* kLanguageChinese = "zh_CN";
inline constexpr std::array<const char*, 3> kLanguageSettings = {kLanguageAuto, kLanguageEnglish,
                                                                 kLanguageChinese};

// The language a setting names, "en" or "zh_CN". "auto", and any value the
// program does not know, follow the desktop: the first of its languages in
// order of preference (QLocale::system().uiLanguages(), from $LANGUAGE,
// $LC_ALL, $LC_MESSAGES or $LANG) that the program speaks, Chinese standing
// for every Chinese locale; English when it speaks none of them.
std::string ResolveLanguage(const std::string& setting, const QStringList& desktopLanguages);

// The setting as the menu offers it: one of kLanguageSettings ("auto" for
// an unknown value).
std::string NormalizeLanguageSetting(const std::string& setting);

// From now on tr() speaks `language` ("en" or "zh_CN"), and so do Qt's own
// dialogs; the translators of an earlier call are taken away first.
void InstallLanguage(const std::string& language);

// How the language menu names a setting: the automatic choice in the
// current language, each language in its own.
QString LanguageName(const std::string& setting);

}  // namespace pictavo
