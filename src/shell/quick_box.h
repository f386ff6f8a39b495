// SPDX-License-Identifier: GPL-3.0-or-later
// The quick box: nine drop zones in two rows, seven of which overwrite the
// dropped pictures with a one-procedure processor, each on its own bar.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace pictavo {

class TPicBoxWindow;
class TProcessor;

struct QuickButton {
  const char* name;  // the picture's object name
  QRect rect;        // client coordinates
  const char* hint;  // untranslated (BoxText)
  const char* bar;   // its progress bar's object name; null for none
  QRect barRect;
  // Caption of the confirmation, untranslated (BoxText); null: no processor
  // of its own.
  const char* operation;
  int dialog;                             // number of the don't-ask-again confirmation; 0 for none
  void (*setter)(TProcessor& processor);  // null for the red-eye and custom buttons
};

inline constexpr const char* kQuickBoxName = "BoxQuickProcessor";
inline constexpr int kQuickBoxHeight = 60;

// In the order in which a drop position is tested.
extern const std::array<QuickButton, 9> kQuickButtons;

// The index of the button whose rectangle holds `client` (edges
// included), or -1 for a point between buttons or outside them.
int QuickBoxHit(QPoint client);

// The quick box: face, names and hints; a click on a bar runs `barClick`.
TPicBoxWindow* CreateQuickBox(const std::function<void(QWidget*)>& barClick);

}  // namespace pictavo
