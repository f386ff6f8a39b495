// SPDX-License-Identifier: GPL-3.0-or-later
// The rows that tie one settings bag to the controls of a page: each row
// names its key and says how the control's value is written into the bag and
// read back (with the default used when the key is absent). Loading and
// saving a page walks its table, so the table is the page's whole contract.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/eff_params.h"
#include "effects/param_decl.h"

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QString;
class QSpinBox;

namespace pictavo {

class ColorSwatch;

struct PageRow {
  std::string_view key;
  std::function<void(TEffParams&)> write;       // empty: the key is never written
  std::function<void(const TEffParams&)> read;  // empty: the key is never read
};

struct PageTable {
  std::vector<PageRow> rows;  // in writing order
  // Reading order by key when it differs from the writing order.
  std::vector<std::string_view> readOrder;
  // Runs after the rows were read.
  std::function<void()> afterRead;

  void Write(TEffParams& bag) const;
  void Read(const TEffParams& bag) const;
};

// A radio button and the text it stands for.
using RadioChoice = std::pair<QRadioButton*, std::string_view>;

// SetBool / GetBool.
PageRow CheckRow(const ParamDecl& decl, QCheckBox* box);
// A switch that older files lack, whose absence means off: SetBool only
// when checked or already stored (so such files stay as they are); read
// with GetBool(False), except that a new procedure (an empty bag) shows
// the page's default.
PageRow NewSwitchRow(const ParamDecl& decl, QCheckBox* box);
// SetFloat of the position / GetInt; the control clamps to its range.
PageRow SliderRow(const ParamDecl& decl, QAbstractSlider* slider);
PageRow SpinRow(const ParamDecl& decl, QSpinBox* spin);
// SetFloat of the colour / GetInt.
PageRow SwatchRow(const ParamDecl& decl, ColorSwatch* swatch);
// SetStr of the checked button's text, nothing when none is; GetStr checks
// each button whose text equals the value exactly and clears the others.
PageRow RadioRow(const ParamDecl& decl, std::initializer_list<RadioChoice> choices);
// SetStr of the decimal item index (-1 when none); GetInt selects that item,
// none when it is out of range.
PageRow ComboIndexRow(const ParamDecl& decl, QComboBox* combo);
// SetStr of the selected item's choice of `decl` (empty when none); GetStr
// selects the item of that choice, none when it is not one of them.
PageRow ComboChoiceRow(const ParamDecl& decl, QComboBox* combo);
// SetStr / GetStr of an edit's text.
PageRow EditRow(const ParamDecl& decl, QLineEdit* edit);

// Checks or clears a radio button, clearing also the last checked button of
// its exclusive set.
void SetRadioChecked(QAbstractButton* button, bool checked);

// The Text page memo's lines as a list: a final line break ends the last
// line rather than starting an empty one.
std::vector<std::string> MemoLines(const QString& text);

}  // namespace pictavo
