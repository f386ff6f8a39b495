// SPDX-License-Identifier: GPL-3.0-or-later
// What the runs on one box share with the box: its bar's values (the tag is
// the box's cancel flag) and its error lines. The box's widgets draw this
// state and runs hold it, never the widgets, so a box can be freed while its
// runs go on. Touched only in the user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/run_host.h"

namespace pictavo {

// Called after every change, so that a widget can redraw; a widget clears
// it when it goes.
using StateObserver = std::function<void()>;

class BoxProgress : public IProgressBar {
 public:
  int Position() const override { return position_; }
  void SetPosition(int position) override;
  int Max() const override { return max_; }
  void SetMax(int max) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override;
  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }

  void SetObserver(StateObserver observer) { observer_ = std::move(observer); }

 private:
  void Changed() const;

  int position_ = 0;
  int max_ = 100;
  bool visible_ = false;  // hidden while idle
  int tag_ = 0;
  StateObserver observer_;
};

class BoxErrors : public IErrorList {
 public:
  void Clear() override;
  void Append(const std::vector<std::string>& lines) override;
  const std::vector<std::string>& Lines() const { return lines_; }

  void SetObserver(StateObserver observer) { observer_ = std::move(observer); }

 private:
  std::vector<std::string> lines_;
  StateObserver observer_;
};

}  // namespace pictavo
