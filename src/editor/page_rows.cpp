// SPDX-License-Identifier: GPL-3.0-or-later
// The row kinds of the editor's page tables.
#include "editor/page_rows.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <string>

#include "widgets/color_swatch.h"

namespace pictavo {

// Moves values between a settings bag and the controls of a page. Each row function builds a pair
// of closures, one that writes its control into the bag and one that sets the control from it, and
// the table runs them in turn. The closures hold the declaration by reference and the control by
// plain pointer, so both must stay alive as long as the table is used.
void PageTable::Write(TEffParams& bag) const {
  for (const PageRow& row : rows)
    if (row.write) row.write(bag);
}

void PageTable::Read(const TEffParams& bag) const {
  if (readOrder.empty()) {
    for (const PageRow& row : rows)
      if (row.read) row.read(bag);
  } else {
    for (std::string_view key : readOrder) {
      // With a reading order, a row it does not name is not read, and a name without a row is
      // skipped. The first row wins if two share a key.
      auto row =
          std::find_if(rows.begin(), rows.end(), [key](const PageRow& r) { return r.key == key; });
      if (row != rows.end() && row->read) row->read(bag);
    }
  }
  if (afterRead) afterRead();
}

void SetRadioChecked(QAbstractButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  // An exclusive set will not let its checked button go by itself.
  const bool exclusive = button->autoExclusive();
  if (!checked) button->setAutoExclusive(false);
  button->setChecked(checked);
  // The old setting comes back last, so clearing works and later clicks exclude each other as
  // before.
  button->setAutoExclusive(exclusive);
}

PageRow CheckRow(const ParamDecl& decl, QCheckBox* box) {
  return {decl.key, [&decl, box](TEffParams& bag) { bag.SetBool(decl.key, box->isChecked()); },
          [&decl, box](const TEffParams& bag) { box->setChecked(decl.PageBool(bag)); }};
}

PageRow NewSwitchRow(const ParamDecl& decl, QCheckBox* box) {
  return {decl.key,
          [&decl, box](TEffParams& bag) {
            // Once the key is stored, unchecking has to write False, or the old True would stay in
            // the bag.
            if (box->isChecked() || bag.Has(decl.key)) bag.SetBool(decl.key, box->isChecked());
          },
          [&decl, box](const TEffParams& bag) { box->setChecked(decl.NewOrStoredBool(bag)); }};
}

PageRow SliderRow(const ParamDecl& decl, QAbstractSlider* slider) {
  return {decl.key, [&decl, slider](TEffParams& bag) { bag.SetFloat(decl.key, slider->value()); },
          [&decl, slider](const TEffParams& bag) { slider->setValue(decl.PageInt(bag)); }};
}

PageRow SpinRow(const ParamDecl& decl, QSpinBox* spin) {
  return {decl.key, [&decl, spin](TEffParams& bag) { bag.SetFloat(decl.key, spin->value()); },
          [&decl, spin](const TEffParams& bag) { spin->setValue(decl.PageInt(bag)); }};
}

PageRow SwatchRow(const ParamDecl& decl, ColorSwatch* swatch) {
  return {decl.key, [&decl, swatch](TEffParams& bag) { bag.SetFloat(decl.key, swatch->Color()); },
          [&decl, swatch](const TEffParams& bag) {
            swatch->SetColor(static_cast<ColorRef>(decl.PageInt(bag)));
          }};
}

PageRow RadioRow(const ParamDecl& decl, std::initializer_list<RadioChoice> choices) {
  // An initializer list does not own its elements, so the closures keep copies in a vector.
  std::vector<RadioChoice> buttons(choices);
  return {decl.key,
          [&decl, buttons](TEffParams& bag) {
            for (const auto& [button, text] : buttons)
              if (button->isChecked()) return bag.SetStr(decl.key, text);
          },
          [&decl, buttons](const TEffParams& bag) {
            const std::string value = decl.PageStr(bag);
            // A value that matches no button clears them all. Saving then writes nothing, so the
            // stored text stays in the bag.
            for (const auto& [button, text] : buttons) SetRadioChecked(button, value == text);
          }};
}

PageRow ComboIndexRow(const ParamDecl& decl, QComboBox* combo) {
  return {decl.key,
          [&decl, combo](TEffParams& bag) {
            bag.SetStr(decl.key, std::to_string(combo->currentIndex()));
          },
          [&decl, combo](const TEffParams& bag) {
            const int index = decl.PageInt(bag);
            // With 3 items, 0 to 2 select an item and 3 or -1 selects none.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
          }};
}

PageRow ComboChoiceRow(const ParamDecl& decl, QComboBox* combo) {
  return {decl.key,
          [&decl, combo](TEffParams& bag) {
            const int index = combo->currentIndex();
            // Covers an empty selection (-1) and a list with more items than the declaration has
            // choices.
            const bool chosen = index >= 0 && index < static_cast<int>(decl.choices.size());
            bag.SetStr(decl.key, chosen ? decl.choices[static_cast<std::size_t>(index)] : "");
          },
          [&decl, combo](const TEffParams& bag) {
            const std::string value = decl.PageStr(bag);
            auto found = std::find(decl.choices.begin(), decl.choices.end(), value);
            // The position in decl.choices is used as the item index, so the combo's items must be
            // in the same order.
            combo->setCurrentIndex(
                found == decl.choices.end() ? -1 : static_cast<int>(found - decl.choices.begin()));
          }};
}

PageRow EditRow(const ParamDecl& decl, QLineEdit* edit) {
  return {decl.key,
          [&decl, edit](TEffParams& bag) { bag.SetStr(decl.key, edit->text().toStdString()); },
          [&decl, edit](const TEffParams& bag) {
            edit->setText(QString::fromStdString(decl.PageStr(bag)));
          }};
}

}  // namespace pictavo
