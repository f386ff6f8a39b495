// SPDX-License-Identifier: GPL-3.0-or-later
// A box's hidden list of the error lines of its latest runs: it shows the
// box's error lines, which the box's runs append to.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <memory>

#include "engine/box_state.h"

namespace pictavo {

class ErrorList : public QListWidget {
  Q_OBJECT

 public:
  explicit ErrorList(QWidget* parent = nullptr);
  ~ErrorList() override;

  // The lines the runs on this box are given; they outlive the list while
  // a run holds them.
  std::shared_ptr<BoxErrors> State() const { return state_; }

  void Clear() { state_->Clear(); }
  void Append(const std::vector<std::string>& lines) { state_->Append(lines); }

  QStringList Lines() const;

 private:
  void ShowState();

  std::shared_ptr<BoxErrors> state_ = std::make_shared<BoxErrors>();
};

}  // namespace pictavo
