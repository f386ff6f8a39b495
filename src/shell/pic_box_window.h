// SPDX-License-Identifier: GPL-3.0-or-later
// A box of the column: a small window that takes files dropped from the
// file manager and hands their paths to its receive-files handler. It
// knows nothing about processing.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace pictavo {

class TPicBoxWindow : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 130;
  static constexpr int kBorder = 2;
  static constexpr int kWidth = kClientWidth + 2 * kBorder;

  TPicBoxWindow(const QString& name, int clientHeight, QWidget* parent = nullptr);

  // Plain storage: the full path of the box's processor file.
  QString SettingFile() const { return settingFile_; }
  void SetSettingFile(const QString& file) { settingFile_ = file; }

  // Sets SettingFile and makes the box a drop target; a box that never had
  // it called refuses drops.
  void AttachSettingFile(const QString& file);

  int ClientHeight() const { return clientHeight_; }
  // The client area in the box's own coordinates.
  QRect ClientRect() const { return QRect(kBorder, kBorder, kClientWidth, clientHeight_); }
  QPoint ToClient(QPoint boxPos) const { return boxPos - QPoint(kBorder, kBorder); }
  // Where the latest drop fell, in client coordinates.
  QPoint DropPos() const { return dropPos_; }

  // Places a child at client coordinates.
  void Place(QWidget* child, int x, int y, int w, int h);
  // Makes the box tall enough for its client area and every child.
  void FitToChildren();

 signals:
  // Once per drop: the dropped local paths in the reverse of the drop's
  // order, whole.
  void receiveFiles(TPicBoxWindow* sender, const QStringList& files);
  void mouseUp(TPicBoxWindow* sender, Qt::MouseButton button);
  void popupRequested(TPicBoxWindow* sender, const QPoint& globalPos);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString settingFile_;
  int clientHeight_;
  QPoint dropPos_;
};

// The box's direct child whose name starts with `prefix`, ignoring case;
// the last one in child order when several do; null when none does.
QWidget* FindBoxControl(const QWidget* box, const QString& prefix);

}  // namespace pictavo
