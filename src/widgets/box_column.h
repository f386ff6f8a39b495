// SPDX-License-Identifier: GPL-3.0-or-later
// The column of boxes: box widgets at vertical positions in one row inside
// a scrolling panel. A left-button press on a box's free area drags it up
// or down within the column; arranging packs the boxes from the top in the
// order of their positions.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>

namespace pictavo {

class BoxColumn : public QScrollArea {
  Q_OBJECT

 public:
  // `boxWidth`: the width of every box and of the inner panel.
  explicit BoxColumn(int boxWidth, QWidget* parent = nullptr);

  QWidget* Panel() const { return panel_; }

  // Puts `box` into the column at `pos` (pixels from the top).
  void AddBox(QWidget* box, int pos);
  // Takes `box` out of the column; the caller owns it again.
  void RemoveBox(QWidget* box);
  bool Contains(const QWidget* box) const;

  int BoxPos(const QWidget* box) const;
  void SetBoxPos(QWidget* box, int pos);

  // The visible boxes ordered by position, top to bottom (boxes at one
  // position keep the order they had).
  QList<QWidget*> List() const;
  // Position plus height of the last box of List(); 0 for none.
  int LastBoxBottom() const;
  // The height the column shows of its panel.
  int VisibleHeight() const;
  // Packs List() from the top, remembers that order, and makes the panel
  // as tall as the boxes but at least as tall as the visible height.
  // Returns the bottom of the last box.
  int Arrange();
  // The panel as tall as `height` but at least the visible height.
  void SetPanelHeight(int height);

  // Whether a box is being dragged.
  bool Dragging() const { return !dragged_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QWidget*> Sorted() const;

  QWidget* panel_;
  int boxWidth_;
  QList<QPointer<QWidget>> boxes_;  // in the order of the latest arrangement
  QPointer<QWidget> dragged_;
  QPoint dragStart_;
  int dragStartPos_ = 0;
};

}  // namespace pictavo
