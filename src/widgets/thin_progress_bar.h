// The thin progress bar of a box: position, maximum, visibility and a tag
// that is the box's cancel flag; a click on it asks to cancel.
#pragma once

#include <QWidget>

#include "engine/run_host.h"

namespace pictavo {

class TThinProgressBar : public QWidget, public IProgressBar {
  Q_OBJECT

 public:
  // Min 0, Max 100, Position 0, Tag 0, hidden while idle.
  explicit TThinProgressBar(QWidget* parent = nullptr);

  int Position() const override { return position_; }
  void SetPosition(int position) override;
  int Max() const override { return max_; }
  void SetMax(int max) override;
  // The bar's own visibility flag, whatever its parents show.
  bool Visible() const override { return !isHidden(); }
  void SetVisible(bool visible) override { setVisible(visible); }
  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int position_ = 0;
  int max_ = 100;
  int tag_ = 0;
};

}  // namespace pictavo
