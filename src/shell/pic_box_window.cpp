// SPDX-License-Identifier: GPL-3.0-or-later
// A box of the column that takes dropped files.
#include "shell/pic_box_window.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace pictavo {

namespace {

// Takes file drops on a box and passes mouse releases and menu requests on as signals. Drag enter,
// drag move and drop go through the same check in TakeAsCopy, so a drop is judged just as the drag
// over the box was. Children are placed in client coordinates, which start inside the border, and
// the drop position is turned back into them.
bool HasLocalFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  // One local file is enough to accept a mixed drop; dropEvent leaves out the other URLs.
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

// Always a copy: a file manager honours a move answer by deleting its
// files, and a source that offers no copy is refused.
bool TakeAsCopy(QDropEvent* event) {
  if (!HasLocalFile(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return false;
  }
  // Set before accept(), since the source's proposed action may be a move.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

TPicBoxWindow::TPicBoxWindow(const QString& name, int clientHeight, QWidget* parent)
    : QFrame(parent), clientHeight_(clientHeight) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(kBorder);
  setAutoFillBackground(true);
  setCursor(Qt::SizeAllCursor);
  setAcceptDrops(false);
  setFixedSize(kWidth, clientHeight + 2 * kBorder);
  hide();
}

void TPicBoxWindow::AttachSettingFile(const QString& file) {
  settingFile_ = file;
  setAcceptDrops(true);
}

void TPicBoxWindow::Place(QWidget* child, int x, int y, int w, int h) {
  child->setParent(this);
  child->setGeometry(x + kBorder, y + kBorder, w, h);
}

void TPicBoxWindow::FitToChildren() {
  // For a client height of 60 this starts at 62, so without taller children the box becomes 64
  // high. QRect::bottom() is the last row inside, hence the + 1 below.
  int bottom = clientHeight_ + kBorder;
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child && !child->isWindow()) bottom = std::max(bottom, child->geometry().bottom() + 1);
  }
  setFixedSize(kWidth, bottom + kBorder);
}

void TPicBoxWindow::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(event); }

void TPicBoxWindow::dragMoveEvent(QDragMoveEvent* event) { TakeAsCopy(event); }

void TPicBoxWindow::dropEvent(QDropEvent* event) {
  if (!TakeAsCopy(event)) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  QStringList files;
  for (auto it = urls.crbegin(); it != urls.crend(); ++it)
    if (it->isLocalFile()) files.append(it->toLocalFile());
  // Stored before the signal, so that a directly connected receiver can already read DropPos().
  dropPos_ = ToClient(event->position().toPoint());
  emit receiveFiles(this, files);
}

void TPicBoxWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  emit mouseUp(this, event->button());
}

void TPicBoxWindow::contextMenuEvent(QContextMenuEvent* event) {
  emit popupRequested(this, event->globalPos());
  event->accept();
}

QWidget* FindBoxControl(const QWidget* box, const QString& prefix) {
  QWidget* found = nullptr;
  if (!box) return nullptr;
  for (QObject* object : box->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // An empty prefix matches every child widget.
    if (child && child->objectName().left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
      found = child;
  }
  return found;
}

}  // namespace pictavo
