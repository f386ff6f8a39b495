// SPDX-License-Identifier: GPL-3.0-or-later
// A label or picture that reports left clicks, for links, value labels and
// the small picture buttons of the boxes.
#pragma once

#include <QLabel>

namespace pictavo {

class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace pictavo
