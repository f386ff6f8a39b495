// SPDX-License-Identifier: GPL-3.0-or-later
// The column of boxes.
#include "widgets/box_column.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace pictavo {

// Keeps boxes as children of a scrolled panel and orders them by their y positions. The column
// installs itself as event filter on each box, so it sees the presses, moves and releases that
// drag one. While dragging only that box moves; on release it is put in its new place in boxes_,
// and Arrange later closes the gaps. boxes_ decides between boxes at equal positions, and its
// guarded pointers turn null when a box is deleted, so loops over it test for null.
BoxColumn::BoxColumn(int boxWidth, QWidget* parent)
    : QScrollArea(parent), panel_(new QWidget), boxWidth_(boxWidth) {
  panel_->setObjectName(QStringLiteral("pnlBoxes"));
  panel_->setFixedWidth(boxWidth);
  panel_->resize(boxWidth, 0);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(false);
  setWidget(panel_);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void BoxColumn::AddBox(QWidget* box, int pos) {
  box->setParent(panel_);
  box->move(0, pos);
  box->installEventFilter(this);
  boxes_.append(box);
}

void BoxColumn::RemoveBox(QWidget* box) {
  box->removeEventFilter(this);
  boxes_.removeAll(box);
  if (dragged_ == box) dragged_.clear();
  box->hide();
  box->setParent(nullptr);
}

bool BoxColumn::Contains(const QWidget* box) const {
  return std::any_of(boxes_.begin(), boxes_.end(),
                     [box](const QPointer<QWidget>& b) { return b.data() == box; });
}

int BoxColumn::BoxPos(const QWidget* box) const { return box->y(); }

void BoxColumn::SetBoxPos(QWidget* box, int pos) { box->move(0, pos); }

QList<QWidget*> BoxColumn::Sorted() const {
  QList<QWidget*> list;
  // isHidden is true only for boxes hidden explicitly, so boxes still count while the column
  // itself is not yet on screen.
  for (const QPointer<QWidget>& box : boxes_)
    if (box && !box->isHidden()) list.append(box.data());
  // The sort must be stable: for boxes at the same y, the order in boxes_, which a drop has just
  // set, decides.
  std::stable_sort(list.begin(), list.end(),
                   [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  return list;
}

QList<QWidget*> BoxColumn::List() const { return Sorted(); }

int BoxColumn::LastBoxBottom() const {
  const QList<QWidget*> list = Sorted();
  return list.isEmpty() ? 0 : list.last()->y() + list.last()->height();
}

int BoxColumn::VisibleHeight() const { return viewport()->height(); }

void BoxColumn::SetPanelHeight(int height) {
  panel_->resize(boxWidth_, std::max(height, VisibleHeight()));
}

// Heights of 100 and 50 give positions 0 and 100 and a return value of 150. Entries of deleted
// boxes are dropped when the list is rebuilt.
int BoxColumn::Arrange() {
  const QList<QWidget*> list = Sorted();
  int p = 0;
  for (QWidget* box : list) {
    box->move(0, p);
    p = box->y() + box->height();
  }
  // The list follows the new order; hidden boxes keep their places behind.
  QList<QPointer<QWidget>> order;
  for (QWidget* box : list) order.append(box);
  for (const QPointer<QWidget>& box : boxes_)
    if (box && box->isHidden()) order.append(box);
  boxes_ = order;
  SetPanelHeight(p);
  return p;
}

bool BoxColumn::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QWidget*>(watched);
  if (!box || !Contains(box)) return QScrollArea::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // Presses that reach the box itself fall on its free area: children
      // that act on a press take it before.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        dragged_ = box;
        dragStart_ = mouse->globalPosition().toPoint();
        dragStartPos_ = box->y();
        box->raise();
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (dragged_ == box && (mouse->buttons() & Qt::LeftButton)) {
        // Global coordinates are used because the box moves under the pointer, which would shift
        // positions measured inside it.
        const int dy = mouse->globalPosition().toPoint().y() - dragStart_.y();
        // In a panel 400 high a box of 120 can go down to 280. For a box taller than the panel,
        // the 0 keeps clamp's upper bound from falling below its lower one.
        const int lowest = std::max(0, panel_->height() - box->height());
        box->move(0, std::clamp(dragStartPos_ + dy, 0, lowest));
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (dragged_ == box && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The dragged box goes before the boxes it now shares a position
        // with; the box's own release handler runs after this and settles it.
        boxes_.removeAll(box);
        auto at = std::find_if(boxes_.begin(), boxes_.end(), [box](const QPointer<QWidget>& b) {
          return b && b->y() >= box->y();
        });
        // With A at 0, B at 100 and C dropped at 100, C goes in before B, so the next Arrange
        // yields A, C, B. If no box lies at or below the drop, the iterator is the end and the box
        // goes last.
        boxes_.insert(at, box);
        dragged_.clear();
      }
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace pictavo
