// SPDX-License-Identifier: GPL-3.0-or-later
// The state a box shares with its runs.
#include "engine/box_state.h"

namespace pictavo {

// The setters here store the value first and then call the observer, if one is set, so it reads
// the new state; nothing compares old and new, so an equal value notifies too.
void BoxProgress::SetPosition(int position) {
  position_ = position;
  Changed();
}

void BoxProgress::SetMax(int max) {
  max_ = max;
  Changed();
}

void BoxProgress::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void BoxProgress::Changed() const {
  if (observer_) observer_();
}

void BoxErrors::Clear() {
  lines_.clear();
  if (observer_) observer_();
}

void BoxErrors::Append(const std::vector<std::string>& lines) {
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  if (observer_) observer_();
}

}  // namespace pictavo
