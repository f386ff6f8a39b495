// SPDX-License-Identifier: GPL-3.0-or-later
// The faces of the box kinds, built in code in place of template windows.
// Positions are client coordinates in pixels.
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QToolButton>
#include <algorithm>

#include "shell/box_icons.h"
#include "shell/box_kinds.h"
#include "shell/pic_box_window.h"
#include "widgets/click_label.h"
#include "widgets/error_list.h"
#include "widgets/spin_edit.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

namespace {

// The top of the Resize box's progress bar.
constexpr int kResizeBarTop = 36;

QString Name(const char* templateChild, const QString& suffix) {
  return QString::fromUtf8(templateChild) + suffix;
}

QLabel* Icon(TPicBoxWindow& box, const QString& name, BoxIcon icon, int x, int y) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setPixmap(PaintBoxIcon(icon, 16, 16));
  box.Place(label, x, y, 16, 16);
  return label;
}

// `text` and the hints below are untranslated English texts (BoxText).
// A caption keeps within `room` pixels up to the next one: a text wider
// than that in some language is drawn smaller, never into its neighbour.
QLabel* Caption(TPicBoxWindow& box, const QString& name, const char* text, int x, int y, int room) {
  auto* label = new QLabel(BoxText(text));
  label->setObjectName(name);
  // The strip's font, set here so that the fit measured is the one drawn.
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setBold(true);
  for (int size = QFontInfo(font).pixelSize();
       size > 8 && QFontMetrics(font).horizontalAdvance(label->text()) > room;)
    font.setPixelSize(--size);
  label->setFont(font);
  box.Place(label, x, y, std::min(room, label->sizeHint().width()), 13);
  return label;
}

// A clickable picture carrying its template child's click handler.
ClickLabel* Picture(TPicBoxWindow& box, const QString& name, BoxIcon icon, QRect r,
                    const char* hint, const std::function<void(QWidget*)>& handler) {
  auto* picture = new ClickLabel;
  picture->setObjectName(name);
  picture->setPixmap(PaintBoxIcon(icon, r.width(), r.height()));
  picture->setToolTip(BoxText(hint));
  picture->setCursor(Qt::PointingHandCursor);
  box.Place(picture, r.x(), r.y(), r.width(), r.height());
  if (handler)
    QObject::connect(picture, &ClickLabel::clicked, picture,
                     [handler, picture] { handler(picture); });
  return picture;
}

ClickLabel* ValueLabel(TPicBoxWindow& box, const QString& name, QRect r, const char* hint,
                       const FaceHandlers& handlers) {
  auto* label = new ClickLabel;
  label->setObjectName(name);
  label->setText(QStringLiteral("0"));
  label->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(58, 58, 58));
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
  label->setToolTip(BoxText(hint));
  box.Place(label, r.x(), r.y(), r.width(), r.height());
  const auto handler = handlers.valueClick;
  if (handler)
    QObject::connect(label, &ClickLabel::clicked, label, [handler, label] { handler(label); });
  return label;
}

// The parts every adjustment box has: settings picture, error marker,
// hidden error list and progress bar.
void Common(TPicBoxWindow& box, const QString& suffix, const char* setting, const char* marker,
            int markerY, const char* list, const char* bar, QRect barRect, const char* barHint,
            const FaceHandlers& handlers) {
  auto* settings = Picture(box, Name(setting, suffix), BoxIcon::Settings, QRect(117, 2, 12, 12),
                           QT_TRANSLATE_NOOP("Boxes", "Open settings"), handlers.settingClick);
  // Box settings are edited in the processor editor; until it is part of
  // the program the picture is shown but not offered.
  settings->setEnabled(static_cast<bool>(handlers.settingClick));
  auto* errorMarker =
      Picture(box, Name(marker, suffix), BoxIcon::Error, QRect(117, markerY, 12, 12),
              QT_TRANSLATE_NOOP("Boxes", "Show the last errors"), handlers.errorClick);
  errorMarker->hide();
  auto* errors = new ErrorList;
  errors->setObjectName(Name(list, suffix));
  box.Place(errors, 0, 0, 0, 0);
  errors->hide();
  auto* progress = new ThinProgressBar;
  progress->setObjectName(Name(bar, suffix));
  progress->setToolTip(BoxText(barHint));
  box.Place(progress, barRect.x(), barRect.y(), barRect.width(), barRect.height());
  progress->hide();
}

}  // namespace

void BuildResizeFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers) {
  Icon(box, Name("imgResizeWidth", suffix), BoxIcon::Width, 0, 1);
  // Typed sizes are taken, clamped into the range.
  auto* width = new SpinEdit(1, 9999, nullptr, SpinEdit::Typing::Clamped);
  width->setObjectName(Name("txtResizeWidth", suffix));
  width->setToolTip(QCoreApplication::translate("Boxes", "Set the picture width"));
  width->setValue(1024);
  box.Place(width, 16, 0, 43, 19);
  Icon(box, Name("imgResizeHeight", suffix), BoxIcon::Height, 58, 1);
  auto* height = new SpinEdit(1, 9999, nullptr, SpinEdit::Typing::Clamped);
  height->setObjectName(Name("txtResizeHeight", suffix));
  height->setToolTip(QCoreApplication::translate("Boxes", "Set the picture height"));
  height->setValue(768);
  box.Place(height, 74, 0, 42, 19);

  // A new box starts with its template's values: keeping the proportions
  // down, so that a portrait is not squashed into the landscape size.
  const struct {
    const char* name;
    BoxIcon icon;
    int x;
    const char* hint;
    bool down;
  } toggles[] = {
      {"btnProportional", BoxIcon::Proportional, 1, QT_TRANSLATE_NOOP("Boxes", "Keep proportions"),
       true},
      {"btnAutoCrop", BoxIcon::AutoCrop, 19, QT_TRANSLATE_NOOP("Boxes", "Auto crop"), false},
      {"btnOnlyShrink", BoxIcon::OnlyShrink, 37,
       QT_TRANSLATE_NOOP("Boxes", "Do not enlarge smaller pictures"), true}};
  for (const auto& t : toggles) {
    auto* button = new QToolButton;
    button->setObjectName(Name(t.name, suffix));
    button->setCheckable(true);
    button->setChecked(t.down);
    button->setAutoRaise(true);
    button->setIcon(QIcon(PaintBoxIcon(t.icon, 20, 20)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(BoxText(t.hint));
    box.Place(button, t.x, 20, 18, 20);
  }

  auto* preset = new ClickLabel;
  preset->setObjectName(Name("lblSizePreset", suffix));
  preset->setText(QCoreApplication::translate("Boxes", "Presets"));
  QFont font = preset->font();
  font.setUnderline(true);
  preset->setFont(font);
  preset->setCursor(Qt::PointingHandCursor);
  preset->setToolTip(QCoreApplication::translate("Boxes", "Choose a preset size"));
  // The caption ends above the progress bar, which shows below it during a
  // run: a font taller than the 12 pixels from the caption's place to the
  // bar would have its lower part and underline covered by the bar. Such a
  // caption starts higher instead.
  const int presetHeight = std::max(12, QFontMetrics(font).height());
  // Beside three toggles the English caption is one word: two would run
  // into the error marker.
  box.Place(preset, 57, std::min(24, kResizeBarTop - presetHeight), preset->sizeHint().width(),
            presetHeight);
  if (const auto handler = handlers.presetClick)
    QObject::connect(preset, &ClickLabel::clicked, preset, [handler, preset] { handler(preset); });

  Common(box, suffix, "btnSettingResize", "imgerrresize", 22, "lstErrResize", "ProgResize",
         QRect(47, kResizeBarTop, 78, 5), kFixedBarHint, handlers);
}

void BuildBCFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers) {
  Icon(box, Name("imgBC", suffix), BoxIcon::Brightness, 2, 7);
  // The captions on the boxes are short: 130 pixels hold two or three of
  // them beside the icon and the settings picture.
  //: Brightness, short: 40 pixels up to the next caption.
  Caption(box, Name("capBrightness", suffix), QT_TRANSLATE_NOOP("Boxes", "Bright"), 25, 1,
          65 - 25 - 2);
  //: Contrast, short: 52 pixels up to the settings picture.
  Caption(box, Name("capContrast", suffix), QT_TRANSLATE_NOOP("Boxes", "Contr."), 65, 1,
          117 - 65 - 2);
  ValueLabel(box, Name("lblBrightness", suffix), QRect(30, 12, 23, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the brightness level"), handlers);
  ValueLabel(box, Name("lblContrast", suffix), QRect(75, 12, 24, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the contrast level"), handlers);
  Common(box, suffix, "btnSettingBC", "imgerrbc", 16, "lstErrBC", "ProgBC", QRect(3, 30, 120, 5),
         kFixedBarHint, handlers);
}

void BuildHSLFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers) {
  Icon(box, Name("imgHSL", suffix), BoxIcon::Hue, 2, 8);
  Caption(box, Name("capHue", suffix), QT_TRANSLATE_NOOP("Boxes", "Hue"), 25, 1, 53 - 25 - 2);
  //: Saturation, short: 28 pixels up to the next caption.
  Caption(box, Name("capSat", suffix), QT_TRANSLATE_NOOP("Boxes", "Sat"), 53, 1, 81 - 53 - 2);
  //: Lightness, short: 36 pixels up to the settings picture.
  Caption(box, Name("capLight", suffix), QT_TRANSLATE_NOOP("Boxes", "Light"), 81, 1, 117 - 81 - 2);
  ValueLabel(box, Name("lblHue", suffix), QRect(26, 14, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the hue"), handlers);
  ValueLabel(box, Name("lblSat", suffix), QRect(55, 14, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the saturation"), handlers);
  ValueLabel(box, Name("lblLight", suffix), QRect(83, 14, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the lightness"), handlers);
  Common(box, suffix, "btnSettingHSL", "imgerrhsl", 16, "lstErrHSL", "ProgHSL",
         QRect(3, 30, 120, 5), kFixedBarHint, handlers);
}

void BuildRGBFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers) {
  Icon(box, Name("imgRGB", suffix), BoxIcon::ColorBalance, 2, 8);
  // One letter each, centred over its value like a single Chinese character.
  //: Red, one letter: 28 pixels up to the next caption.
  Caption(box, Name("capRed", suffix), QT_TRANSLATE_NOOP("Boxes", "R"), 33, 1, 61 - 33 - 2);
  //: Green, one letter.
  Caption(box, Name("capGreen", suffix), QT_TRANSLATE_NOOP("Boxes", "G"), 61, 1, 90 - 61 - 2);
  //: Blue, one letter.
  Caption(box, Name("capBlue", suffix), QT_TRANSLATE_NOOP("Boxes", "B"), 90, 1, 117 - 90 - 2);
  ValueLabel(box, Name("lblRed", suffix), QRect(26, 13, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the red level"), handlers);
  ValueLabel(box, Name("lblGreen", suffix), QRect(55, 13, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the green level"), handlers);
  ValueLabel(box, Name("lblBlue", suffix), QRect(83, 13, 22, 13),
             QT_TRANSLATE_NOOP("Boxes", "Click to set the blue level"), handlers);
  Common(box, suffix, "btnSettingRGB", "imgerrrgb", 16, "lstErrRGB", "ProgRGB",
         QRect(3, 30, 120, 5), kFixedBarHint, handlers);
}

void BuildCustomFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers) {
  Icon(box, Name("imgCustom", suffix), BoxIcon::CustomBox, 0, 6);
  auto* name = new QLabel;
  name->setObjectName(Name("lblName", suffix));
  name->setWordWrap(true);
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  box.Place(name, 18, 0, 89, 28);
  Common(box, suffix, "btnSettingCustom", "imgerrcustom", 14, "lstErrCustom", "ProgAdvanceBox",
         QRect(10, 26, 110, 5), kClickBarHint, handlers);
}

}  // namespace pictavo
