// SPDX-License-Identifier: GPL-3.0-or-later
// Lists of stored names shown under translated captions.
#include "widgets/named_items.h"

#include <QComboBox>
#include <QCoreApplication>
#include <iterator>

#include "effects/overlay.h"

namespace pictavo {

namespace {

// The position names as lupdate sees them, to be given their captions; the
// tests check that every name of PositionNames has one.
constexpr const char* kPositionCaptions[] = {
    QT_TRANSLATE_NOOP("Positions", "Center"),       QT_TRANSLATE_NOOP("Positions", "Top Left"),
    QT_TRANSLATE_NOOP("Positions", "Top Center"),   QT_TRANSLATE_NOOP("Positions", "Top Right"),
    QT_TRANSLATE_NOOP("Positions", "Left"),         QT_TRANSLATE_NOOP("Positions", "Right"),
    QT_TRANSLATE_NOOP("Positions", "Bottom Left"),  QT_TRANSLATE_NOOP("Positions", "Bottom Center"),
    QT_TRANSLATE_NOOP("Positions", "Bottom Right"),
};
static_assert(std::size(kPositionCaptions) == PositionNames.size());

}  // namespace

QString PositionCaption(std::string_view name) {
  const std::string key(name);
  return QCoreApplication::translate("Positions", key.c_str());
}

void FillPositions(QComboBox& combo) {
  combo.clear();
  for (const NamedPosition& position : PositionNames)
    combo.addItem(PositionCaption(position.Name), QString::fromUtf8(position.Name));
}

std::string SelectedName(const QComboBox& combo) {
  return combo.currentIndex() < 0 ? std::string() : combo.currentData().toString().toStdString();
}

void SelectName(QComboBox& combo, std::string_view name) {
  combo.setCurrentIndex(combo.findData(QString::fromUtf8(name.data(), name.size())));
}

}  // namespace pictavo
