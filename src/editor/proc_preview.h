// SPDX-License-Identifier: GPL-3.0-or-later
// The large preview window: the sample and the result of the editor's
// preview side by side, bigger, in a window that stays on top.
#pragma once

#include <QWidget>

#include "imaging/image.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace pictavo {

class PictureView;

class TfmProcPreview : public QWidget {
  Q_OBJECT

 public:
  explicit TfmProcPreview(QWidget* parent = nullptr);

  // Gives both panes their pictures (copies).
  void SetPictures(const Image& source, const Image& result);
  // The source pane takes half the client width.
  void ArrangePanes();

  void btnDoubleChange();
  void pnlSrcCloseBtnClick();
  void CheckBox1Click();
  void Button1Click();

  QWidget* pnlSrc = nullptr;
  QWidget* pnlResult = nullptr;
  QWidget* pnlBottom = nullptr;
  PictureView* ImgSrc = nullptr;
  PictureView* ImgResult = nullptr;
  QToolButton* btnDouble = nullptr;
  QToolButton* pnlSrcCloseBtn = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace pictavo
