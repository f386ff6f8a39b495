// SPDX-License-Identifier: GPL-3.0-or-later
// Moving values between an adjustment box and its processor file.
#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>

#include "effects/resize_params.h"
#include "effects/tone_params.h"
#include "engine/processor.h"
#include "shell/box_kinds.h"
#include "shell/pic_box_window.h"

namespace pictavo {

namespace {

// Copies settings between the controls of a box window and the processor file that the window
// names. The Show functions load the file and fill the controls; the Store functions read the
// controls and hand a setter to Store, which loads, changes and saves the file. For the adjustment
// boxes the label texts are themselves the current values, so a Show should run before a Store, or
// whatever the labels hold replaces the saved numbers.
TProcessor LoadProcessor(const TPicBoxWindow& box) {
  TProcessor processor;
  processor.LoadFromFile(box.SettingFile().toStdString());
  return processor;
}

// Finds a child by the template part of its name. The result is null when there is no such child
// or it is of another class than T, and callers test for that.
template <typename T>
T* Control(const TPicBoxWindow& box, const char* prefix) {
  return qobject_cast<T*>(FindBoxControl(&box, QString::fromUtf8(prefix)));
}

void SetCaption(const TPicBoxWindow& box, const char* prefix, int value) {
  if (auto* label = Control<QLabel>(box, prefix)) label->setText(QString::number(value));
}

// Reads back what SetCaption wrote: "-15" gives -15. A missing label and a text that is not a
// number both give 0, which a Store function then saves as the value.
int Caption(const TPicBoxWindow& box, const char* prefix) {
  auto* label = Control<QLabel>(box, prefix);
  return label ? label->text().trimmed().toInt() : 0;
}

// Loads the box's file when it exists, lets `set` change it and saves it
// back, so keys the box does not show survive.
template <typename Setter>
void Store(const TPicBoxWindow& box, Setter set) {
  const std::string file = box.SettingFile().toStdString();
  TProcessor processor;
  // Without a file, the setter works on a default TProcessor and the save writes the first
  // version.
  if (QFileInfo::exists(box.SettingFile())) processor.LoadFromFile(file);
  set(processor);
  processor.SaveToFile(file);
}

}  // namespace

void ShowResizeValues(TPicBoxWindow& box) {
  const TProcessor p = LoadProcessor(box);
  // The spin edits clamp into 1..9999.
  if (auto* w = Control<QSpinBox>(box, "txtResizeWidth"))
    w->setValue(p.ImageProcs.GetInt("Resize", ResizeParams::Width.key, 0));
  // An absent key reads as 0, which the spin edit raises to 1, so the box then shows 1 and a later
  // store writes 1.
  if (auto* h = Control<QSpinBox>(box, "txtResizeHeight"))
    h->setValue(p.ImageProcs.GetInt("Resize", ResizeParams::Height.key, 0));
  if (auto* b = Control<QAbstractButton>(box, "btnProportional"))
    b->setChecked(p.ImageProcs.GetBool("Resize", ResizeParams::KeepRatio.key, false));
  if (auto* b = Control<QAbstractButton>(box, "btnAutoCrop"))
    b->setChecked(p.ImageProcs.GetBool("Resize", ResizeParams::AutoCrop.key, false));
  if (auto* b = Control<QAbstractButton>(box, "btnOnlyShrink"))
    b->setChecked(ResizeParams::OnlyShrink.NewOrStoredBool(p.ImageProcs.Find("Resize")->Params));
}

// Both values come from the "BC" entry, with 0 for an absent key.
void ShowBCValues(TPicBoxWindow& box) {
  const TProcessor p = LoadProcessor(box);
  SetCaption(box, "lblBrightness", p.ImageProcs.GetInt("BC", BCParams::Brightness.key, 0));
  SetCaption(box, "lblContrast", p.ImageProcs.GetInt("BC", BCParams::Contrast.key, 0));
}

void ShowHSLValues(TPicBoxWindow& box) {
  const TProcessor p = LoadProcessor(box);
  SetCaption(box, "lblHue", p.ImageProcs.GetInt("Color", ColorParams::Hue.key, 0));
  SetCaption(box, "lblSat", p.ImageProcs.GetInt("Color", ColorParams::Saturation.key, 0));
  SetCaption(box, "lblLight", p.ImageProcs.GetInt("Color", ColorParams::Lightness.key, 0));
}

// Reads the same "Color" entry as ShowHSLValues but other keys, so the key names alone keep the
// two boxes apart.
void ShowRGBValues(TPicBoxWindow& box) {
  const TProcessor p = LoadProcessor(box);
  SetCaption(box, "lblRed", p.ImageProcs.GetInt("Color", ColorParams::Red.key, 0));
  SetCaption(box, "lblGreen", p.ImageProcs.GetInt("Color", ColorParams::Green.key, 0));
  SetCaption(box, "lblBlue", p.ImageProcs.GetInt("Color", ColorParams::Blue.key, 0));
}

// Display only: it has no Store counterpart, and the custom row of the kind table holds null in
// that place.
void ShowCustomName(TPicBoxWindow& box) {
  const TProcessor p = LoadProcessor(box);
  if (auto* name = Control<QLabel>(box, "lblName"))
    name->setText(QString::fromStdString(p.Description));
}

void StoreResizeValues(TPicBoxWindow& box) {
  auto* w = Control<QSpinBox>(box, "txtResizeWidth");
  auto* h = Control<QSpinBox>(box, "txtResizeHeight");
  auto* keep = Control<QAbstractButton>(box, "btnProportional");
  auto* crop = Control<QAbstractButton>(box, "btnAutoCrop");
  auto* shrink = Control<QAbstractButton>(box, "btnOnlyShrink");
  // A missing spin edit counts as 1, the lowest size the edits allow, and a missing button as not
  // pressed. The lambda runs inside Store before this function returns, so capturing the local
  // pointers by reference is sound.
  Store(box, [&](TProcessor& p) {
    p.SetResize(w ? w->value() : 1, h ? h->value() : 1, keep && keep->isChecked(),
                crop && crop->isChecked(), shrink && shrink->isChecked());
  });
}

void StoreBCValues(TPicBoxWindow& box) {
  // Both captions are read even if only one has changed, because SetBC takes the pair together.
  const int brightness = Caption(box, "lblBrightness");
  const int contrast = Caption(box, "lblContrast");
  Store(box, [&](TProcessor& p) { p.SetBC(brightness, contrast); });
}

void StoreHSLValues(TPicBoxWindow& box) {
  const int hue = Caption(box, "lblHue");
  const int sat = Caption(box, "lblSat");
  const int light = Caption(box, "lblLight");
  // The order is hue, saturation, lightness; all three are plain integers, so the compiler would
  // not notice a swap.
  Store(box, [&](TProcessor& p) { p.SetHSL(hue, sat, light); });
}

void StoreRGBValues(TPicBoxWindow& box) {
  const int red = Caption(box, "lblRed");
  const int green = Caption(box, "lblGreen");
  const int blue = Caption(box, "lblBlue");
  // Runs after the captions are read, on the freshly loaded processor, so that settings this box
  // does not show are carried into the saved file.
  Store(box, [&](TProcessor& p) { p.SetColorBalance(red, green, blue); });
}

}  // namespace pictavo
