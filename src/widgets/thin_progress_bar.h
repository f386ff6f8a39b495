// SPDX-License-Identifier: GPL-3.0-or-later
// The thin progress bar of a box: it draws the box's progress state
// (position, maximum, visibility and a tag that is the box's cancel flag),
// which the box's runs share; a click on it asks to cancel.
#pragma once

#include <QWidget>
#include <memory>

#include "engine/box_state.h"

namespace pictavo {

class ThinProgressBar : public QWidget {
  Q_OBJECT

 public:
  // Min 0, Max 100, Position 0, Tag 0, hidden while idle.
  explicit ThinProgressBar(QWidget* parent = nullptr);
  ~ThinProgressBar() override;

  // The state the runs on this bar are given; it outlives the bar while a
  // run holds it.
  std::shared_ptr<BoxProgress> State() const { return state_; }

  int Position() const { return state_->Position(); }
  void SetPosition(int position) { state_->SetPosition(position); }
  int Max() const { return state_->Max(); }
  void SetMax(int max) { state_->SetMax(max); }
  // The bar's own visibility flag, whatever its parents show.
  bool Visible() const { return state_->Visible(); }
  void SetVisible(bool visible) { state_->SetVisible(visible); }
  int Tag() const { return state_->Tag(); }
  void SetTag(int tag) { state_->SetTag(tag); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowState();

  std::shared_ptr<BoxProgress> state_ = std::make_shared<BoxProgress>();
};

}  // namespace pictavo
