// SPDX-License-Identifier: GPL-3.0-or-later
// The themes of the program: each a palette of our own turned into a Qt
// style sheet for the whole program, under the names the "Skin" setting
// stores.
#pragma once

#include <QColor>
#include <QString>
#include <span>

class QApplication;

namespace pictavo {

struct Theme {
  const char* name;   // the theme's own name ("Nexos3")
  const char* shown;  // the name of its menu item and of "Skin" ("MacOS")
  QColor captionTop, captionBottom, captionText;
  QColor menuBar, menu, menuText, selected, selectedText;
  QColor face;    // the box column, the bottom strip, the notices
  QColor border;  // menu frames, tool button frames
  QColor bar;     // progress bars and other highlights
};

// Every theme, in the order of the View menu's items after "Default".
std::span<const Theme> Themes();

// The theme named `name` ignoring case (its own name or the name shown);
// null for none.
const Theme* FindTheme(const QString& name);

// The theme a skin item's caption chooses: "MacOS" is "Nexos3", "Tristan"
// is "Tristan2", ignoring case; any other caption names itself.
QString ThemeOfItem(const QString& caption);

// What "Skin" stores for the theme `theme`: "Tristan2" as "Tristan",
// "Nexos3" as "MacOS", ignoring case; any other name as it is.
QString SkinNameOfTheme(const QString& theme);

// The style sheet of `theme`.
QString ThemeStyleSheet(const Theme& theme);

// Gives the whole program the palette of `theme` (faces, highlights, bars).
// The style sheet goes on the parts it draws (ThemeStyleSheet): a sheet for
// the whole program would change the metrics of the boxes' captions, which
// are placed to the pixel.
void ApplyThemePalette(QApplication& app, const Theme& theme);

// The name of the platform's own theme, current until one is applied.
inline constexpr const char* kDefaultTheme = "Default";

}  // namespace pictavo
