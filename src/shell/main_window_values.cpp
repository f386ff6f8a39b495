// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's value editing on the adjustment boxes: the pop-up
// slider for value labels and the size presets of the Resize box.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>

#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/trackbar.h"

namespace pictavo {

void TfmMain::Showtrackbarclick(QWidget* sender) {
  auto* label = qobject_cast<QLabel*>(sender);
  if (!label || !fmtrackbar) return;
  const int width = fmtrackbar->width();
  // Just above the label, a little to its left.
  QPoint p = label->mapToGlobal(QPoint(40 - width / 2, -35));
  const int workWidth = WorkArea().width();
  if (p.x() + width > workWidth) p.setX(workWidth - width);
  if (p.x() < 0) p.setX(0);
  fmtrackbar->move(p);
  fmtrackbar->SetTarget(label);
  fmtrackbar->trackbar->setValue(label->text().trimmed().toInt());
  fmtrackbar->show();
  fmtrackbar->raise();
  fmtrackbar->activateWindow();
}

void TfmMain::lblSizePresetClick(QWidget* label) {
  presetBox_ = qobject_cast<TPicBoxWindow*>(label->parentWidget());
  popSize->popup(label->mapToGlobal(QPoint(0, 0)));
}

void TfmMain::PresetSizeClick(QAction* item) {
  if (!presetBox_) return;
  const QString caption = item->text();
  const int split = caption.indexOf(QLatin1Char('x'));
  if (split < 0) return;
  const int width = caption.left(split).toInt();
  const int height = caption.mid(split + 1).toInt();
  if (auto* w =
          qobject_cast<QSpinBox*>(FindBoxControl(presetBox_, QStringLiteral("txtResizeWidth"))))
    w->setValue(width);
  if (auto* h =
          qobject_cast<QSpinBox*>(FindBoxControl(presetBox_, QStringLiteral("txtResizeHeight"))))
    h->setValue(height);
}

void TfmMain::UseDesktopResolution1Click() {
  if (!presetBox_) return;
  // The whole screen, not the work area.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize size = s ? s->geometry().size() : QSize();
  if (auto* w =
          qobject_cast<QSpinBox*>(FindBoxControl(presetBox_, QStringLiteral("txtResizeWidth"))))
    w->setValue(size.width());
  if (auto* h =
          qobject_cast<QSpinBox*>(FindBoxControl(presetBox_, QStringLiteral("txtResizeHeight"))))
    h->setValue(size.height());
}

}  // namespace pictavo
