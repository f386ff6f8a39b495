// SPDX-License-Identifier: GPL-3.0-or-later
// The quick box: face, hit test and the one-procedure processors.
#include "shell/quick_box.h"

#include <QCoreApplication>
#include <QLabel>

#include "engine/processor.h"
#include "shell/box_icons.h"
#include "shell/box_kinds.h"
#include "shell/pic_box_window.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

// Lays out the quick box from one table that serves both the hit test and the building of the
// face. The index into it is the link: QuickBoxHit returns it for a drop position, and
// CreateQuickBox uses it to pair each entry with its icon. Texts are only marked for translation
// here, because the table is set up before a translator can be installed; BoxText is applied when
// the box is built.
const std::array<QuickButton, 9> kQuickButtons = {{
    {"imgRotateLeft", QRect(0, 0, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to rotate them left (-90°)"), "ProgRotateLeft",
     QRect(0, 25, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Rotate Left"), 1,
     [](TProcessor& p) { p.SetRotate(270); }},
    {"imgRotateRight", QRect(26, 0, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to rotate them right (90°)"), "ProgRotateRight",
     QRect(26, 25, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Rotate Right"), 1,
     [](TProcessor& p) { p.SetRotate(90); }},
    {"imgRotate180", QRect(52, 0, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to rotate them 180°"), "ProgRotate180",
     QRect(52, 25, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Rotate 180"), 1,
     [](TProcessor& p) { p.SetRotate(180); }},
    {"imgHFlip", QRect(78, 0, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to flip them horizontally"), "ProgHFlip",
     QRect(78, 25, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Flip Horizontal"), 1,
     [](TProcessor& p) { p.SetFlip(true, false); }},
    {"imgVFlip", QRect(104, 0, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to flip them vertically"), "ProgVFlip",
     QRect(104, 25, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Flip Vertical"), 1,
     [](TProcessor& p) { p.SetFlip(false, true); }},
    {"imgAutoLevel", QRect(0, 30, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to level them automatically"), "ProgAutoLevel",
     QRect(0, 55, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Auto Level"), 2,
     [](TProcessor& p) { p.SetAutoLevel(); }},
    {"imgAutoContrast", QRect(26, 30, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to adjust their contrast automatically"),
     "ProgAutoContrast", QRect(26, 55, 24, 4), QT_TRANSLATE_NOOP("Boxes", "Auto Contrast"), 3,
     [](TProcessor& p) { p.SetAutoContrast(); }},
    {"imgRedEye", QRect(52, 30, 24, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to remove red eyes"), nullptr, QRect(), nullptr,
     0, nullptr},
    {"imgCustomBox", QRect(78, 30, 50, 24),
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here for a custom processing"), "ProgCustomBox",
     QRect(78, 55, 50, 4), nullptr, 0, nullptr},
}};

int QuickBoxHit(QPoint client) {
  for (std::size_t i = 0; i < kQuickButtons.size(); ++i) {
    // QRect::contains would leave out the far edge, so the sums are written out. With y = 10, x =
    // 24 gives button 0, x = 25 falls in the gap and gives -1, and x = 26 gives button 1. The gaps
    // keep the closed rectangles from sharing a point; if they did, the earlier entry would win.
    const QRect& r = kQuickButtons[i].rect;
    // Edges included on all four sides: x from left to left + width.
    if (client.x() >= r.x() && client.x() <= r.x() + r.width() && client.y() >= r.y() &&
        client.y() <= r.y() + r.height())
      return static_cast<int>(i);
  }
  return -1;
}

TPicBoxWindow* CreateQuickBox(const std::function<void(QWidget*)>& barClick) {
  // Must keep the order and length of kQuickButtons, as both are read with the same index.
  static const BoxIcon kIcons[] = {BoxIcon::RotateLeft,   BoxIcon::RotateRight, BoxIcon::Rotate180,
                                   BoxIcon::HFlip,        BoxIcon::VFlip,       BoxIcon::AutoLevel,
                                   BoxIcon::AutoContrast, BoxIcon::RedEye,      BoxIcon::Custom};
  // Created without a parent, so the caller has to take ownership or give it one.
  auto* box = new TPicBoxWindow(QString::fromUtf8(kQuickBoxName), kQuickBoxHeight);
  for (std::size_t i = 0; i < kQuickButtons.size(); ++i) {
    const QuickButton& b = kQuickButtons[i];
    // Drop zones only: the pictures take no clicks of their own.
    auto* picture = new QLabel;
    picture->setObjectName(QString::fromUtf8(b.name));
    picture->setPixmap(PaintBoxIcon(kIcons[i], b.rect.width(), b.rect.height()));
    picture->setToolTip(BoxText(b.hint));
    box->Place(picture, b.rect.x(), b.rect.y(), b.rect.width(), b.rect.height());
    // The red-eye entry stops here with its picture alone. The custom entry goes on: it has a bar,
    // though no setter.
    if (!b.bar) continue;
    auto* bar = new ThinProgressBar;
    bar->setObjectName(QString::fromUtf8(b.bar));
    bar->setToolTip(BoxText(kClickBarHint));
    box->Place(bar, b.barRect.x(), b.barRect.y(), b.barRect.width(), b.barRect.height());
    // An explicit hide keeps the bar hidden when the box itself is shown later.
    bar->hide();
    // An empty function would throw when called, so it is not connected. The lambda holds its own
    // copy, because the reference parameter may be gone by the time of a click.
    if (barClick)
      QObject::connect(bar, &ThinProgressBar::clicked, bar, [barClick, bar] { barClick(bar); });
  }
  // The lowest bars end at client row 59, within the 60 of the box, so the height stays at 64 with
  // both borders.
  box->FitToChildren();
  return box;
}

}  // namespace pictavo
