// SPDX-License-Identifier: GPL-3.0-or-later
// The themes of the program as style sheets over palettes of our own.
#include "shell/themes.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <array>

namespace pictavo {

namespace {

// Holds the table of themes and turns one entry into what Qt draws with. A menu caption goes
// through ThemeOfItem to a theme's own name, FindTheme looks that up in the table, and the entry
// found feeds both ThemeStyleSheet and ApplyThemePalette. SkinNameOfTheme leads back from the own
// name to the one stored. The pairs of differing names stand in the table and again in both
// mapping functions, so a change to one has to be made in all three.
QColor Rgb(unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// Box faces stay light in every theme: the boxes' pictures are drawn for a
// light ground. Themes differ in the caption strip, menus and accents.
const std::array kThemes = {
    Theme{"Aluminum", "Aluminum", Rgb(0xeef0f2), Rgb(0xa4a9b0), Rgb(0x1e1e1e), Rgb(0xdcdfe3),
          Rgb(0xf4f5f6), Rgb(0x1e1e1e), Rgb(0xa9b6c6), Rgb(0x000000), Rgb(0xe3e5e8), Rgb(0x8a9099),
          Rgb(0x5f6e80)},
    Theme{"Athen", "Athen", Rgb(0x6d9fdc), Rgb(0x255aa0), Rgb(0xffffff), Rgb(0xe8eef7),
          Rgb(0xf7f9fc), Rgb(0x1a2a40), Rgb(0xc3d7f1), Rgb(0x0b2a55), Rgb(0xeef2f8), Rgb(0x7f9cc4),
          Rgb(0x2a6fc8)},
    Theme{"Nexos3", "MacOS", Rgb(0xf6f6f6), Rgb(0xc6c6c6), Rgb(0x303030), Rgb(0xf0f0f0),
          Rgb(0xfbfbfb), Rgb(0x202020), Rgb(0x3875d7), Rgb(0xffffff), Rgb(0xececec), Rgb(0xa0a0a0),
          Rgb(0x3875d7)},
    Theme{"Xito", "Xito", Rgb(0x4a4a4a), Rgb(0x1c1c1c), Rgb(0xf3b23a), Rgb(0x2e2e2e), Rgb(0x383838),
          Rgb(0xf0f0f0), Rgb(0xf3a32a), Rgb(0x1c1c1c), Rgb(0xe6e4df), Rgb(0x161616), Rgb(0xe58e10)},
    Theme{"Tristan2", "Tristan", Rgb(0x86c06a), Rgb(0x3b7a22), Rgb(0xffffff), Rgb(0xe1eed9),
          Rgb(0xf4f9f1), Rgb(0x1d3312), Rgb(0xb3d69f), Rgb(0x12300a), Rgb(0xedf5e8), Rgb(0x6f9b58),
          Rgb(0x3b8a22)},
    Theme{"Office2003", "Office2003", Rgb(0xa9c9f3), Rgb(0x5485d2), Rgb(0x0b2050), Rgb(0xc4dafa),
          Rgb(0xfafcff), Rgb(0x000000), Rgb(0xffd592), Rgb(0x000000), Rgb(0xdde9fb), Rgb(0x002d96),
          Rgb(0xf7941d)},
};

// HexRgb gives "#rrggbb" without alpha, a form Qt style sheets read: 0x6d9fdc becomes "#6d9fdc".
QString Hex(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

std::span<const Theme> Themes() { return kThemes; }

// The pointer returned leads into the constant table, so it stays valid while the program runs and
// the caller must not delete it.
const Theme* FindTheme(const QString& name) {
  for (const Theme& t : kThemes)
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String(t.shown), Qt::CaseInsensitive) == 0)
      return &t;
  return nullptr;
}

// The result need not be a theme of the table: "Default" comes back unchanged, and FindTheme then
// answers null for it.
QString ThemeOfItem(const QString& caption) {
  if (caption.compare(QLatin1String("macos"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Nexos3");
  if (caption.compare(QLatin1String("tristan"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Tristan2");
  return caption;
}

QString SkinNameOfTheme(const QString& theme) {
  if (theme.compare(QLatin1String("Tristan2"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Tristan");
  if (theme.compare(QLatin1String("Nexos3"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("MacOS");
  return theme;
}

QString ThemeStyleSheet(const Theme& t) {
  QFile file(QStringLiteral(":/themes/strip.qss"));
  QString sheet;
  // If the resource cannot be opened the sheet stays empty, the replacements below find nothing,
  // and the caller gets an empty string.
  if (file.open(QIODevice::ReadOnly)) sheet = QString::fromUtf8(file.readAll());
  // The closing @ is part of each key. Without it, replacing "@menu" would also hit the start of
  // "@menuBar@" and "@menuText@" and spoil them, whatever the order of the list.
  const std::pair<const char*, QColor> colours[] = {{"@captionTop@", t.captionTop},
                                                    {"@captionBottom@", t.captionBottom},
                                                    {"@captionText@", t.captionText},
                                                    {"@menuBar@", t.menuBar},
                                                    {"@menu@", t.menu},
                                                    {"@menuText@", t.menuText},
                                                    {"@selected@", t.selected},
                                                    {"@selectedText@", t.selectedText},
                                                    {"@face@", t.face},
                                                    {"@border@", t.border},
                                                    {"@bar@", t.bar}};
  for (const auto& [key, colour] : colours) sheet.replace(QLatin1String(key), Hex(colour));
  return sheet;
}

void ApplyThemePalette(QApplication& app, const Theme& t) {
  // Starts from the style's standard palette rather than the application's current one, so nothing
  // set by an earlier theme carries over into this one.
  QPalette palette = app.style()->standardPalette();
  palette.setColor(QPalette::Window, t.face);
  palette.setColor(QPalette::Button, t.face);
  palette.setColor(QPalette::Highlight, t.bar);
  palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
  // A factor of 130 divides the colour's brightness by 1.3, which sets links apart from the
  // highlight bars of the same hue.
  palette.setColor(QPalette::Link, t.bar.darker(130));
  app.setPalette(palette);
}

}  // namespace pictavo
