// SPDX-License-Identifier: GPL-3.0-or-later
// Lists whose items stand for names stored in processor files (the nine
// position names, ...): the list shows each name's caption in the program's
// language and hands back the stored name, which is never translated.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QComboBox;

namespace pictavo {

// The caption of a position name ("Top Right") in the program's language;
// a name that is no position comes back as it is.
QString PositionCaption(std::string_view name);

// Fills `combo` with one item per position name, in the order of
// PositionNames: the caption shown, the name kept as the item's data.
void FillPositions(QComboBox& combo);

// The stored name of the chosen item; empty when none is chosen.
std::string SelectedName(const QComboBox& combo);

// Chooses the item whose stored name is `name` (compared exactly); a name no
// item has leaves none chosen.
void SelectName(QComboBox& combo, std::string_view name);

}  // namespace pictavo
