// SPDX-License-Identifier: GPL-3.0-or-later
// The ten effect pages of the processor editor. Each builder lays out its
// page and fills the page's table: one row per key, in writing order, built
// from the effect's parameter declarations.
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

#include "editor/last_folder.h"
#include "editor/processor_editor.h"
#include "effects/comma_text.h"
#include "effects/filter_params.h"
#include "effects/geometry_params.h"
#include "effects/overlay_params.h"
#include "effects/resize_params.h"
#include "effects/text_params.h"
#include "effects/tone_params.h"
#include "widgets/color_swatch.h"
#include "widgets/named_items.h"

namespace pictavo {

namespace {

// Creates the controls of each effect page and ties them to the stored parameters through table
// rows, whose writer copies a control into the bag and whose reader copies the bag into the
// control. Paired sliders and spin edits keep each other in step by signals, so one of the two is
// enough for a row. The text page also keeps its font, alignment and box in the dialog's TextFont
// and TextBox, which its rows and click handlers share. Slots find some controls by object name,
// so the page must already belong to the dialog when they run. The rows hold plain widget pointers
// and must not be used after their page is gone.
constexpr int kUseBoxTag = 999;

template <class W>
W* Named(W* widget, const char* name) {
  // The name is more than a label: cbbResizeResPresetSelect, btnresetclick and ShowTextAlignment
  // look controls up by it with findChild, so renaming a control means changing those lookups as
  // well.
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A page with its hidden Use box, which carries the procedure's Enabled flag.
QWidget* NewPage(const char* useBoxName, QGridLayout*& grid) {
  // The page is created without a parent, so it belongs to the caller until it is put into a
  // parent widget. The controls made with it as parent are deleted along with it.
  auto* page = new QWidget;
  auto* use = Named(new QCheckBox(page), useBoxName);
  use->setProperty("Tag", kUseBoxTag);
  // Hidden explicitly, because a child that was never hidden would appear together with the page.
  // The box is not added to the grid either, and no table here has a row for it.
  use->setVisible(false);
  grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  return page;
}

QLabel* Heading(const QString& text, QWidget* page) {
  auto* label = new QLabel(text, page);
  // font() gives read access only, so a copy is changed and set back. This keeps the page's family
  // and size and alters the weight alone.
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// A slider over the declared range.
QSlider* SliderFor(const ParamDecl& decl, QWidget* page, const char* name) {
  auto* slider = Named(new QSlider(Qt::Horizontal, page), name);
  // A new QSlider runs from 0 to 99, so the range has to be set before any value. Otherwise the
  // setValue(100) of the opacity sliders would stop at 99. The declaration's limits are used
  // without asking Limited(), so the parameter must have real ones.
  slider->setRange(decl.min, decl.max);
  return slider;
}

// A spin edit over the declared range, or without limits when it has none.
QSpinBox* SpinFor(const ParamDecl& decl, QWidget* page, const char* name) {
  auto* spin = Named(new QSpinBox(page), name);
  // Without declared limits the lower end is INT_MIN + 1, which makes the range symmetric: the
  // negative of each value the edit can hold still fits an int. The default range of 0 to 99 would
  // cut larger and negative values.
  spin->setRange(decl.Limited() ? decl.min : INT_MIN + 1, decl.Limited() ? decl.max : INT_MAX);
  return spin;
}

QSpinBox* Spin(QWidget* page, const char* name, int min, int max) {
  auto* spin = Named(new QSpinBox(page), name);
  spin->setRange(min, max);
  return spin;
}

// A slider and a spin edit that carry the same Tag show one value.
void Pair(QSlider* slider, QSpinBox* spin, int tag) {
  slider->setProperty("Tag", tag);
  spin->setProperty("Tag", tag);
  QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
  QObject::connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
}

// A slider shown in tenths in a spin edit with one decimal.
QDoubleSpinBox* TenthsSpin(QSlider* slider, QWidget* page, const char* name, double min,
                           double max) {
  auto* spin = Named(new QDoubleSpinBox(page), name);
  spin->setRange(min, max);
  spin->setDecimals(1);
  spin->setSingleStep(0.1);
  // Set before the connections exist, so the edit takes over the slider's present position without
  // moving it. A caller that wants another starting value must set the slider first.
  spin->setValue(slider->value() / 10.0);
  QObject::connect(slider, &QSlider::valueChanged, spin,
                   [spin](int position) { spin->setValue(position / 10.0); });
  // Goes back from tenths to a slider position: 2.5 becomes 25. Rounding is needed because a
  // decimal such as 0.3 has no exact binary form, and a bare cast could drop a product just under
  // a whole number to the step below.
  QObject::connect(spin, &QDoubleSpinBox::valueChanged, slider, [slider](double value) {
    slider->setValue(static_cast<int>(std::lround(value * 10)));
  });
  return spin;
}

}  // namespace

// Turns memo text into its lines, a final line break ending the last line rather than starting
// another. "a\nb\n" splits into "a", "b" and an empty piece, which is dropped; "a\n\n" gives "a"
// and one empty line; "a" stays one line. Empty text splits into a single empty piece, so it gives
// no lines at all. The strings returned are UTF-8.
std::vector<std::string> MemoLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  std::vector<std::string> out;
  for (const QString& line : lines) out.push_back(line.toStdString());
  return out;
}

QWidget* TfmProcessor::BuildRotatePage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseFlipRotate", grid);
  auto* hFlip = Named(new QCheckBox(tr("Flip horizontally"), page), "cbHFlip");
  auto* vFlip = Named(new QCheckBox(tr("Flip vertically"), page), "cbVFlip");
  auto* r0 = Named(new QRadioButton(tr("No rotation"), page), "rbRotate0");
  auto* r90 = Named(new QRadioButton(tr("Rotate right (90°)"), page), "rbRotate90");
  auto* r270 = Named(new QRadioButton(tr("Rotate left (-90°)"), page), "rbRotate270");
  auto* r180 = Named(new QRadioButton(tr("Rotate 180°"), page), "rbRotate180");
  // Radio buttons with the same parent exclude each other by default, so the four form one group
  // without a QButtonGroup. One is put down here so that the group starts with a choice.
  r0->setChecked(true);
  grid->addWidget(Heading(tr("Flip"), page), 0, 0);
  grid->addWidget(hFlip, 1, 0);
  grid->addWidget(vFlip, 2, 0);
  grid->addWidget(Heading(tr("Rotate"), page), 3, 0);
  grid->addWidget(r0, 4, 0);
  grid->addWidget(r90, 5, 0);
  grid->addWidget(r270, 6, 0);
  grid->addWidget(r180, 7, 0);
  grid->setRowStretch(8, 1);

  // The Rotate flag has no control of its own: it is worked out from the buttons and is true
  // unless "No rotation" is down. That is why it has a writer but no reader, and the Angle row
  // deals with showing the choice. The indexes pair the buttons with kAngleChoices in the order
  // none, right, left, 180°, so reordering that array would change what the buttons mean.
  table.rows = {
      CheckRow(RotateParams::HFlip, hFlip),
      CheckRow(RotateParams::VFlip, vFlip),
      {RotateParams::Rotate.key,
       [r0](TEffParams& bag) { bag.SetBool(RotateParams::Rotate.key, !r0->isChecked()); }, nullptr},
      RadioRow(RotateParams::Angle, {{r0, kAngleChoices[0]},
                                     {r90, kAngleChoices[1]},
                                     {r270, kAngleChoices[2]},
                                     {r180, kAngleChoices[3]}}),
  };
  return page;
}

QWidget* TfmProcessor::BuildResizePage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseResize", grid);
  auto* width = SpinFor(ResizeParams::Width, page, "seResizeW");
  auto* height = SpinFor(ResizeParams::Height, page, "seResizeH");
  auto* filter = Named(new QComboBox(page), "txtResizeFilter");
  // The entries are translated and carry no data of their own, so their position is all that tells
  // one filter from another. Inserting or moving an entry would shift the meaning of those after
  // it.
  filter->addItems({tr("None"), tr("Triangle"), tr("Hermite"), tr("Bell"), tr("B-spline"),
                    tr("Lanczos3"), tr("Mitchell"), tr("Nearest"), tr("Linear"), tr("Fast linear"),
                    tr("Bilinear"), tr("Bicubic")});
  auto* ratio = Named(new QCheckBox(tr("Keep proportions"), page), "cbPreserveRatio");
  auto* autoCrop = Named(new QCheckBox(tr("Automatic crop"), page), "cbAutoCrop");
  auto* fastDownscale =
      Named(new QCheckBox(tr("Fast downscale for JPEG sources"), page), "cbFastDownscale");
  fastDownscale->setToolTip(
      tr("Start from the camera RAW's embedded JPEG preview, or from a JPEG decoded at a reduced "
         "scale, when that is at least twice the new size: much faster, slightly softer"));
  auto* onlyShrink =
      Named(new QCheckBox(tr("Do not enlarge smaller pictures"), page), "cbOnlyShrink");
  auto* presets = Named(new QComboBox(page), "cbbResizeResPreset");
  // Entry 0 is a prompt, not a size. The handler ignores it and returns to it after each choice.
  presets->addItem(tr("<Preset size>"));
  static constexpr int kPresetSizes[][2] = {{100, 75},    {120, 100},  {160, 120}, {320, 240},
                                            {400, 300},   {640, 480},  {800, 600}, {1024, 768},
                                            {1280, 1024}, {1600, 1200}};
  QStringList sizes;
  // The entries are built as "640x480" and cbbResizeResPresetSelect takes the same text apart
  // again, so the separator must stay the one it searches for and the text must not be translated.
  for (const auto& size : kPresetSizes)
    sizes << QString::number(size[0]) + QLatin1Char('x') + QString::number(size[1]);
  presets->addItems(sizes);
  // Tab passes over the box, which is just a shortcut for filling in the two edits. It has no row
  // in the table, so the preset itself is never stored.
  presets->setFocusPolicy(Qt::ClickFocus);
  grid->addWidget(new QLabel(tr("Width"), page), 0, 0);
  grid->addWidget(width, 0, 1);
  grid->addWidget(presets, 0, 2);
  grid->addWidget(new QLabel(tr("Height"), page), 1, 0);
  grid->addWidget(height, 1, 1);
  grid->addWidget(new QLabel(tr("Algorithm"), page), 2, 0);
  grid->addWidget(filter, 2, 1, 1, 2);
  grid->addWidget(ratio, 3, 0, 1, 3);
  grid->addWidget(autoCrop, 4, 0, 1, 3);
  grid->addWidget(fastDownscale, 5, 0, 1, 3);
  grid->addWidget(onlyShrink, 6, 0, 1, 3);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(2, 1);
  // activated is emitted when the user picks an entry, not when code sets the index, so the
  // handler can put the prompt back without calling itself.
  connect(presets, &QComboBox::activated, this, &TfmProcessor::cbbResizeResPresetSelect);

  table.rows = {
      SpinRow(ResizeParams::Width, width),
      SpinRow(ResizeParams::Height, height),
      ComboIndexRow(ResizeParams::Filter, filter),
      CheckRow(ResizeParams::KeepRatio, ratio),
      CheckRow(ResizeParams::AutoCrop, autoCrop),
      CheckRow(ResizeParams::FastDownscale, fastDownscale),
      NewSwitchRow(ResizeParams::OnlyShrink, onlyShrink),
  };
  return page;
}

// Copies the chosen preset into the width and height edits. For "640x480" the separator is at
// position 3, so left(3) gives 640 and mid(4) gives 480. The values reach the bag later, through
// the rows of those edits.
void TfmProcessor::cbbResizeResPresetSelect(int index) {
  auto* presets = findChild<QComboBox*>(QStringLiteral("cbbResizeResPreset"));
  // Covers the prompt at 0 as well as -1, which Qt uses for no entry.
  if (index <= 0) return;
  const QString size = presets->itemText(index);
  const qsizetype x = size.indexOf(QLatin1Char('x'));
  findChild<QSpinBox*>(QStringLiteral("seResizeW"))->setValue(size.left(x).toInt());
  findChild<QSpinBox*>(QStringLiteral("seResizeH"))->setValue(size.mid(x + 1).toInt());
  // Going back to the prompt keeps the box from naming a size that the edits may no longer hold
  // once the user types in them.
  presets->setCurrentIndex(0);
}

// Each value has a slider and a spin edit, but the rows name the sliders alone: a value read into
// a slider reaches its edit through Pair, and a typed one is already in the slider when the page
// is written. The edits have their limits fixed at -100 and 100, so the declared slider ranges
// need to agree with them.
QWidget* TfmProcessor::BuildBCPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseAdjust", grid);
  auto* brightness = SliderFor(BCParams::Brightness, page, "tbBrightness");
  auto* brightnessSpin = Spin(page, "JvSpinEdit1", -100, 100);
  auto* contrast = SliderFor(BCParams::Contrast, page, "tbContrast");
  auto* contrastSpin = Spin(page, "JvSpinEdit2", -100, 100);
  Pair(brightness, brightnessSpin, 1);
  Pair(contrast, contrastSpin, 2);
  auto* autoContrast = Named(new QCheckBox(tr("Auto contrast"), page), "cbAutoContrast");
  auto* autoLevel = Named(new QCheckBox(tr("Auto level"), page), "cbAutoLevel");
  auto* reset = Named(new QPushButton(tr("Reset"), page), "Button9");
  grid->addWidget(Heading(tr("Brightness and contrast"), page), 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Brightness"), page), 1, 0);
  grid->addWidget(brightness, 1, 1);
  grid->addWidget(brightnessSpin, 1, 2);
  grid->addWidget(new QLabel(tr("Contrast"), page), 2, 0);
  grid->addWidget(contrast, 2, 1);
  grid->addWidget(contrastSpin, 2, 2);
  grid->addWidget(reset, 3, 2);
  grid->addWidget(Heading(tr("Automatic adjustment"), page), 4, 0, 1, 3);
  grid->addWidget(autoContrast, 5, 0, 1, 3);
  grid->addWidget(autoLevel, 6, 0, 1, 3);
  grid->setRowStretch(7, 1);
  // The page is passed along so that the shared reset handler knows whose sliders to clear. The
  // two automatic options are check boxes and keep their state.
  connect(reset, &QPushButton::clicked, this, [this, page] { btnresetclick(page); });

  table.rows = {
      SliderRow(BCParams::Brightness, brightness),
      SliderRow(BCParams::Contrast, contrast),
      CheckRow(BCParams::AutoContrast, autoContrast),
      CheckRow(BCParams::AutoLevel, autoLevel),
  };
  return page;
}

QWidget* TfmProcessor::BuildColorPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseColor", grid);
  // Describes one slider line of the page. The declaration is held by reference, which is enough
  // because these entries are used while the page is being built and not by the rows later.
  struct Shift {
    const ParamDecl& decl;
    QString caption;
    const char* slider;
    const char* spin;
    int tag;
  };
  const Shift balance[] = {{ColorParams::Red, tr("Red"), "tbRed", "JvSpinEdit4", 7},
                           {ColorParams::Green, tr("Green"), "tbGreen", "JvSpinEdit11", 8},
                           {ColorParams::Blue, tr("Blue"), "tbBlue", "JvSpinEdit8", 9}};
  const Shift hsl[] = {
      {ColorParams::Hue, tr("Hue"), "tbHue", "JvSpinEdit3", 3},
      {ColorParams::Saturation, tr("Saturation"), "tbSaturation", "JvSpinEdit5", 4},
      {ColorParams::Lightness, tr("Lightness"), "tbLightness", "JvSpinEdit6", 5}};
  int row = 0;
  // Adds one labelled slider with its spin edit on the current grid row and moves on to the next.
  // It captures the locals by reference, so it must not outlive this method. The slider is
  // returned for the table; the edit needs no row since Pair links it.
  const auto addShift = [&](const Shift& shift) {
    auto* slider = SliderFor(shift.decl, page, shift.slider);
    auto* spin = Spin(page, shift.spin, -100, 100);
    Pair(slider, spin, shift.tag);
    grid->addWidget(new QLabel(shift.caption, page), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(spin, row, 2);
    ++row;
    return slider;
  };
  grid->addWidget(Heading(tr("Colour balance"), page), row++, 0, 1, 3);
  QSlider* red = addShift(balance[0]);
  QSlider* green = addShift(balance[1]);
  QSlider* blue = addShift(balance[2]);
  grid->addWidget(Heading(tr("Hue, saturation, lightness, gamma"), page), row++, 0, 1, 3);
  QSlider* hue = addShift(hsl[0]);
  QSlider* saturation = addShift(hsl[1]);
  QSlider* lightness = addShift(hsl[2]);
  auto* gamma = SliderFor(ColorParams::Gamma, page, "tbGamma");
  // Must come before TenthsSpin, which takes its first value from the slider: position 10 shows as
  // 1.0.
  gamma->setValue(10);
  auto* gammaSpin = TenthsSpin(gamma, page, "seGamma", -100, 100);
  grid->addWidget(new QLabel(tr("Gamma"), page), row, 0);
  grid->addWidget(gamma, row, 1);
  grid->addWidget(gammaSpin, row++, 2);
  auto* reset = Named(new QPushButton(tr("Reset"), page), "Button3");
  grid->addWidget(reset, row++, 2);
  // The counter has passed the last used row by now. The headings take rows 0 and 4, the shifts 1
  // to 3 and 5 to 7, gamma 8 and the button 9, so row 10 takes the spare height and keeps the
  // controls at the top.
  grid->setRowStretch(row, 1);
  connect(reset, &QPushButton::clicked, this, [this, page] { btnresetclick(page); });

  table.rows = {
      SliderRow(ColorParams::Red, red),
      SliderRow(ColorParams::Green, green),
      SliderRow(ColorParams::Blue, blue),
      SliderRow(ColorParams::Gamma, gamma),
      SliderRow(ColorParams::Hue, hue),
      SliderRow(ColorParams::Saturation, saturation),
      SliderRow(ColorParams::Lightness, lightness),
  };
  // Reading follows another order than writing: hue, saturation and lightness come first and gamma
  // last, whereas the rows put gamma between blue and hue. Both lists hold the same seven keys, so
  // a new parameter has to be added to both.
  table.readOrder = {ColorParams::Hue.key,  ColorParams::Saturation.key, ColorParams::Lightness.key,
                     ColorParams::Red.key,  ColorParams::Green.key,      ColorParams::Blue.key,
                     ColorParams::Gamma.key};
  // Sets the edit from the slider once reading is done. A slider that is given the value it
  // already has emits no signal, so the connection alone would not refresh the edit in that case.
  table.afterRead = [gamma, gammaSpin] { gammaSpin->setValue(gamma->value() / 10.0); };
  return page;
}

// Clears every slider below the page, and the connected spin edits follow by their signals. Gamma
// is treated apart and after the loop, because its resting position is 10, shown as 1.0, and the
// loop has already moved it on the colour page.
void TfmProcessor::btnresetclick(QWidget* page) {
  for (auto* slider : page->findChildren<QSlider*>()) slider->setValue(0);
  findChild<QSlider*>(QStringLiteral("tbGamma"))->setValue(10);
}

QWidget* TfmProcessor::BuildFilterPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseFilter", grid);
  auto* blur = SliderFor(FilterParams::Blur, page, "tbBlur");
  // The blur slider counts in tenths: position 37 shows as 3.7, and the edit's limit of 10 stands
  // for position 100. The row below is given the slider, not the edit.
  auto* blurSpin = TenthsSpin(blur, page, "seBlur", 0, 10);
  auto* sharpen = SliderFor(FilterParams::Sharpen, page, "tbSharpen");
  auto* sharpenSpin = Spin(page, "JvSpinEdit9", 0, 100);
  Pair(sharpen, sharpenSpin, 10);
  auto* grayscale = Named(new QCheckBox(tr("Greyscale"), page), "cbGrayscale");
  auto* negative = Named(new QCheckBox(tr("Negative"), page), "cbNegative");
  auto* bumpMap = Named(new QCheckBox(tr("Bump map"), page), "cbBumpMap");
  auto* bumpCol = Named(new ColorSwatch(page), "shpBumpCol");
  auto* emboss = Named(new QCheckBox(tr("Emboss"), page), "cbEmboss");
  auto* mosaic = Named(new QCheckBox(tr("Mosaic"), page), "cbMosaic");
  auto* mosaicSize = SpinFor(FilterParams::MosaicSize, page, "seMosaicSize");
  grid->addWidget(new QLabel(tr("Blur"), page), 0, 0);
  grid->addWidget(blur, 0, 1, 1, 2);
  grid->addWidget(blurSpin, 0, 3);
  grid->addWidget(new QLabel(tr("Sharpen"), page), 1, 0);
  grid->addWidget(sharpen, 1, 1, 1, 2);
  grid->addWidget(sharpenSpin, 1, 3);
  grid->addWidget(grayscale, 2, 0, 1, 2);
  grid->addWidget(negative, 3, 0, 1, 2);
  grid->addWidget(bumpMap, 4, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Colour"), page), 4, 2, Qt::AlignRight);
  grid->addWidget(bumpCol, 4, 3);
  grid->addWidget(emboss, 5, 0, 1, 2);
  grid->addWidget(mosaic, 6, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Size"), page), 6, 2, Qt::AlignRight);
  grid->addWidget(mosaicSize, 6, 3);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  // The chosen colour is kept in the swatch itself, from which its row is built, so nothing more
  // needs updating here. The text page differs, as its colour also lives in TextFont.
  connect(bumpCol, &ColorSwatch::clicked, this, [this, bumpCol] { ChooseSwatchColor(bumpCol); });

  table.rows = {
      SliderRow(FilterParams::Blur, blur),           SliderRow(FilterParams::Sharpen, sharpen),
      CheckRow(FilterParams::Grayscale, grayscale),  CheckRow(FilterParams::Negative, negative),
      CheckRow(FilterParams::BumpMap, bumpMap),      SwatchRow(FilterParams::BumpCol, bumpCol),
      CheckRow(FilterParams::Emboss, emboss),        CheckRow(FilterParams::Mosaic, mosaic),
      SpinRow(FilterParams::MosaicSize, mosaicSize),
  };
  return page;
}

// Offers two ways to give the crop area, by size and offset or by two corners, and both sets of
// numbers have rows whichever button is down. Switching between the modes therefore does not
// discard the other set.
QWidget* TfmProcessor::BuildCropPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseCrop", grid);
  auto* fixed = Named(new QRadioButton(tr("Fixed"), page), "rbCropFixed");
  auto* relative = Named(new QRadioButton(tr("Relative"), page), "rbCropRelative");
  fixed->setChecked(true);
  auto* x1 = SpinFor(CropParams::X1, page, "seCropX1");
  auto* y1 = SpinFor(CropParams::Y1, page, "seCropY1");
  auto* x2 = SpinFor(CropParams::X2, page, "seCropX2");
  auto* y2 = SpinFor(CropParams::Y2, page, "seCropY2");
  auto* width = SpinFor(CropParams::Width, page, "seCropWidth");
  auto* height = SpinFor(CropParams::Height, page, "seCropHeight");
  auto* xOffset = SpinFor(CropParams::XOffset, page, "seCropXOffset");
  auto* yOffset = SpinFor(CropParams::YOffset, page, "seCropYOffset");
  grid->addWidget(fixed, 0, 0, 1, 4);
  grid->addWidget(new QLabel(tr("Width"), page), 1, 0);
  grid->addWidget(width, 1, 1);
  grid->addWidget(new QLabel(tr("Height"), page), 1, 2);
  grid->addWidget(height, 1, 3);
  grid->addWidget(new QLabel(tr("X offset"), page), 2, 0);
  grid->addWidget(xOffset, 2, 1);
  grid->addWidget(new QLabel(tr("Y offset"), page), 2, 2);
  grid->addWidget(yOffset, 2, 3);
  grid->addWidget(relative, 3, 0, 1, 4);
  grid->addWidget(new QLabel(tr("X1"), page), 4, 0);
  grid->addWidget(x1, 4, 1);
  grid->addWidget(new QLabel(tr("Y1"), page), 4, 2);
  grid->addWidget(y1, 4, 3);
  grid->addWidget(new QLabel(tr("X2"), page), 5, 0);
  grid->addWidget(x2, 5, 1);
  grid->addWidget(new QLabel(tr("Y2"), page), 5, 2);
  grid->addWidget(y2, 5, 3);
  grid->setRowStretch(6, 1);

  table.rows = {
      {CropParams::Relative.key,
       [relative](TEffParams& bag) {
         // One flag stands for the two buttons: they exclude each other, so "Fixed" needs no key
         // and is simply the false case.
         bag.SetBool(CropParams::Relative.key, relative->isChecked());
       },
       [relative, fixed](const TEffParams& bag) {
         const bool on = CropParams::Relative.PageBool(bag);
         // Both buttons are given their state, so the result does not depend on which was down
         // before. Plain setChecked(false) would not do, as Qt ignores it for the checked button
         // of an exclusive group.
         SetRadioChecked(relative, on);
         SetRadioChecked(fixed, !on);
       }},
      SpinRow(CropParams::X1, x1),
      SpinRow(CropParams::Y1, y1),
      SpinRow(CropParams::X2, x2),
      SpinRow(CropParams::Y2, y2),
      SpinRow(CropParams::Width, width),
      SpinRow(CropParams::Height, height),
      SpinRow(CropParams::XOffset, xOffset),
      SpinRow(CropParams::YOffset, yOffset),
  };
  return page;
}

QWidget* TfmProcessor::BuildCanvasPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseResizeCanvas", grid);
  auto* relative = Named(new QCheckBox(tr("Relative to the image size"), page), "cbCanvasRelative");
  // The edit beside "canvas width" is named seCanvasHeight, and the other
  // way round; the names are kept, the keys follow the labels.
  auto* widthEdit = SpinFor(CanvasParams::Width, page, "seCanvasHeight");
  auto* heightEdit = SpinFor(CanvasParams::Height, page, "seCanvasWidth");
  auto* pixel = Named(new QRadioButton(tr("Pixels"), page), "rbCanvasPixel");
  auto* percent = Named(new QRadioButton(tr("Percent"), page), "rbCanvasPercent");
  pixel->setChecked(true);
  auto* color = Named(new ColorSwatch(page), "shpCanvasCol");
  grid->addWidget(relative, 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Canvas width"), page), 1, 0);
  grid->addWidget(widthEdit, 1, 1);
  grid->addWidget(new QLabel(tr("Canvas height"), page), 2, 0);
  grid->addWidget(heightEdit, 2, 1);
  grid->addWidget(pixel, 3, 0);
  grid->addWidget(percent, 3, 1);
  grid->addWidget(new QLabel(tr("Canvas colour"), page), 4, 0);
  grid->addWidget(color, 4, 1, Qt::AlignLeft);
  grid->setRowStretch(5, 1);
  connect(color, &ColorSwatch::clicked, this, [this, color] { ChooseSwatchColor(color); });

  table.rows = {
      CheckRow(CanvasParams::Relative, relative),
      SpinRow(CanvasParams::Width, widthEdit),
      SpinRow(CanvasParams::Height, heightEdit),
      {CanvasParams::Unit.key,
       [pixel, percent](TEffParams& bag) {
         // One of the two buttons is down, since they exclude each other and one is checked at the
         // start, so one of these lines stores the unit as fixed text. That text is the stored
         // form and independent of the translated captions.
         if (pixel->isChecked()) bag.SetStr(CanvasParams::Unit.key, kPixelUnit);
         if (percent->isChecked()) bag.SetStr(CanvasParams::Unit.key, kPercentUnit);
       },
       [pixel, percent](const TEffParams& bag) {
         // Any other text than "Pixel" shows as percent.
         const bool isPixel = CanvasParams::Unit.PageStr(bag) == kPixelUnit;
         // Because an unknown unit puts the percent button down, the next write replaces that text
         // with kPercentUnit.
         SetRadioChecked(pixel, isPixel);
         SetRadioChecked(percent, !isPixel);
       }},
      SwatchRow(CanvasParams::Color, color),
  };
  return page;
}

QWidget* TfmProcessor::BuildWaterMarkPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseWatermark", grid);
  auto* file = Named(new QLineEdit(page), "txtImageFile");
  auto* open = Named(new QPushButton(QStringLiteral("..."), page), "btnImgOpenFile");
  auto* shadow = Named(new QCheckBox(tr("Shadow"), page), "cbImgShadow");
  auto* opacity = SliderFor(WaterMarkParams::Opacity, page, "tbImgOpacity");
  // Matches the label's first text, "100". The label is connected further down and so does not see
  // this change; altering one of the two starting values means altering the other.
  opacity->setValue(100);
  auto* opacityLabel = Named(new QLabel(QStringLiteral("100"), page), "lblOpacity");
  auto* xOff = SpinFor(WaterMarkParams::XOffset, page, "seImgXOff");
  auto* yOff = SpinFor(WaterMarkParams::YOffset, page, "seImgYOff");
  auto* position = Named(new QComboBox(page), "cbbImgPos");
  FillPositions(*position);
  grid->addWidget(new QLabel(tr("Picture"), page), 0, 0);
  grid->addWidget(file, 0, 1, 1, 2);
  grid->addWidget(open, 0, 3);
  grid->addWidget(shadow, 1, 0, 1, 4);
  grid->addWidget(new QLabel(tr("Opacity"), page), 2, 0);
  grid->addWidget(opacity, 2, 1, 1, 2);
  grid->addWidget(opacityLabel, 2, 3);
  grid->addWidget(new QLabel(tr("X-Y offset"), page), 3, 0);
  grid->addWidget(xOff, 3, 1);
  grid->addWidget(yOff, 3, 2);
  grid->addWidget(new QLabel(tr("Position"), page), 4, 0);
  grid->addWidget(position, 4, 1, 1, 2);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  connect(opacity, &QSlider::valueChanged, opacityLabel,
          [opacityLabel](int value) { opacityLabel->setNum(value); });
  // The dialog starts from a folder derived from the path now in the edit. Cancelling returns an
  // empty name, and then neither the path nor the remembered folder changes. The edit stays open
  // to typing, so a path need not have come from here.
  connect(open, &QPushButton::clicked, this, [this, file] {
    const QString name = QFileDialog::getOpenFileName(
        this, tr("Open picture"), BrowseStart(file->text()),
        tr("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.pcx)"));
    if (name.isEmpty()) return;
    file->setText(name);
    RememberFolder(name);
  });

  table.rows = {
      EditRow(WaterMarkParams::ImageFile, file),
      CheckRow(WaterMarkParams::Shadow, shadow),
      SliderRow(WaterMarkParams::Opacity, opacity),
      SpinRow(WaterMarkParams::XOffset, xOff),
      SpinRow(WaterMarkParams::YOffset, yOff),
      ComboChoiceRow(WaterMarkParams::Position, position),
  };
  return page;
}

QWidget* TfmProcessor::BuildShadowPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseShadow", grid);
  auto* radius = SpinFor(ShadowParams::Radius, page, "seShadowRadius");
  auto* xOff = SpinFor(ShadowParams::XOffset, page, "seShadowXOff");
  auto* yOff = SpinFor(ShadowParams::YOffset, page, "seShadowYOff");
  auto* bckCol = Named(new ColorSwatch(page), "shpShadowBckCol");
  auto* shadowCol = Named(new ColorSwatch(page), "shpShadowCol");
  // Colour 0 is black, so the shadow starts black while the background swatch keeps the colour a
  // new ColorSwatch has.
  shadowCol->SetColor(0);
  grid->addWidget(new QLabel(tr("Radius"), page), 0, 0);
  grid->addWidget(radius, 0, 1);
  grid->addWidget(new QLabel(tr("X distance"), page), 1, 0);
  grid->addWidget(xOff, 1, 1);
  grid->addWidget(new QLabel(tr("Y distance"), page), 2, 0);
  grid->addWidget(yOff, 2, 1);
  grid->addWidget(new QLabel(tr("Background colour"), page), 3, 0);
  grid->addWidget(bckCol, 3, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(tr("Shadow colour"), page), 4, 0);
  grid->addWidget(shadowCol, 4, 1, Qt::AlignLeft);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(2, 1);
  // The lambda takes the swatch pointer by value. A reference to the loop variable would dangle by
  // the time the user clicks.
  for (ColorSwatch* swatch : {bckCol, shadowCol})
    connect(swatch, &ColorSwatch::clicked, this, [this, swatch] { ChooseSwatchColor(swatch); });

  table.rows = {
      SpinRow(ShadowParams::Radius, radius),         SpinRow(ShadowParams::XOffset, xOff),
      SpinRow(ShadowParams::YOffset, yOff),          SwatchRow(ShadowParams::BckCol, bckCol),
      SwatchRow(ShadowParams::ShadowCol, shadowCol),
  };
  return page;
}

// Builds the page whose settings live partly outside its controls. Font name, height and colour
// are held in TextFont, and alignment and box in TextBox; their rows write from those members, so
// a handler that changes such a setting must update the member and not just the widget.
QWidget* TfmProcessor::BuildTextPage(PageTable& table) {
  QGridLayout* grid;
  QWidget* page = NewPage("cbUseText", grid);
  auto* xOff = SpinFor(TextParams::XOffset, page, "seTextXOff");
  auto* yOff = SpinFor(TextParams::YOffset, page, "seTextYOff");
  txtText_ = Named(new QPlainTextEdit(page), "txtText");
  auto* alignLeft = Named(new QToolButton(page), "btnTextAlignLeft");
  auto* alignRight = Named(new QToolButton(page), "btnTextAlignRight");
  auto* alignCenter = Named(new QToolButton(page), "btnTextAlignCenter");
  auto* alignments = new QButtonGroup(page);
  // The tags are handed out in list order: left 0, right 1, centre 2. They serve as button ids and
  // as the stored alignment, and ShowTextAlignment indexes its array by them, so the list must
  // keep its order even though the grid shows centre between the other two.
  int tag = 0;
  for (auto [button, glyph, tip] : {std::tuple{alignLeft, "\u2190", tr("Align left")},
                                    std::tuple{alignRight, "\u2192", tr("Align right")},
                                    std::tuple{alignCenter, "\u2194", tr("Centre")}}) {
    button->setText(QString::fromUtf8(glyph));
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setProperty("Tag", tag);
    alignments->addButton(button, tag++);
  }
  alignCenter->setChecked(true);
  auto* font = Named(new QPushButton(tr("Font"), page), "Button6");
  auto* textColor = Named(new ColorSwatch(page, ColorSwatch::ClickOn::Press), "shpTextColor");
  textColor->SetColor(TextFont.color);
  auto* opacity = SliderFor(TextParams::Opacity, page, "tbTextOpacity");
  opacity->setValue(100);
  auto* shadow = Named(new QCheckBox(tr("Shadow"), page), "cbTextShadow");
  auto* antiAlias = Named(new QCheckBox(tr("Anti-aliasing"), page), "cbTextAntiAlias");
  antiAlias->setChecked(true);
  auto* position = Named(new QComboBox(page), "cbbTextPos");
  FillPositions(*position);
  // Three rows of settings under the memo leave room for the text's
  // placement preview below them.
  auto* offsets = new QHBoxLayout;
  offsets->addWidget(new QLabel(tr("X-Y offset"), page));
  offsets->addWidget(xOff);
  offsets->addWidget(yOff);
  offsets->addWidget(new QLabel(tr("Position"), page));
  offsets->addWidget(position, 1);
  grid->addWidget(txtText_, 0, 0, 1, 6);
  grid->addWidget(alignLeft, 1, 0);
  grid->addWidget(alignCenter, 1, 1);
  grid->addWidget(alignRight, 1, 2);
  grid->addWidget(font, 1, 3);
  grid->addWidget(new QLabel(tr("Text colour"), page), 1, 4);
  grid->addWidget(textColor, 1, 5);
  grid->addWidget(new QLabel(tr("Opacity"), page), 2, 0, 1, 2);
  grid->addWidget(opacity, 2, 2, 1, 2);
  grid->addWidget(shadow, 2, 4);
  grid->addWidget(antiAlias, 2, 5);
  grid->addLayout(offsets, 3, 0, 1, 6);
  grid->setRowStretch(0, 1);
  // idClicked comes from the user's clicks and not from setChecked, so ShowTextAlignment can set
  // the buttons without getting back here. The id is the button's tag and goes into TextBox
  // unchanged.
  connect(alignments, &QButtonGroup::idClicked, this, [this](int id) {
    TextBox.alignment = id;
    ShowTextAlignment();
  });
  connect(font, &QPushButton::clicked, this, &TfmProcessor::ChooseTextFont);
  // The colour is copied to TextFont because the FontColor row writes it from there. After a
  // cancelled dialog the swatch is unchanged and its present colour is copied.
  connect(textColor, &ColorSwatch::clicked, this, [this, textColor] {
    ChooseSwatchColor(textColor);
    TextFont.color = textColor->Color();
  });

  // The text box's place and size, kept for the placement preview.
  const auto rectRow = [this](const ParamDecl& decl, auto get, auto set) {
    return PageRow{
        decl.key,
        [this, &decl, get](TEffParams& bag) { bag.SetFloat(decl.key, get(TextBox.rect)); },
        [this, &decl, set](const TEffParams& bag) { set(TextBox.rect, decl.PageInt(bag)); }};
  };
  // The box setters do not disturb each other: moveTop and moveLeft shift the box and keep its
  // size, setWidth and setHeight keep its top left corner. With top 10 and height 20, moveTop(50)
  // leaves the height at 20, whereas setTop(50) would hold the bottom edge and spoil it. The four
  // values can thus be read in any order.
  table.rows = {
      SpinRow(TextParams::XOffset, xOff),
      SpinRow(TextParams::YOffset, yOff),
      {TextParams::Text.key,
       [this](TEffParams& bag) {
         bag.SetStr(TextParams::Text.key, LinesToCommaText(MemoLines(txtText_->toPlainText())));
       },
       [this](const TEffParams& bag) {
         QString text;
         // Each line gets a line break, the last one too. Two lines "a" and "b" become "a\nb\n",
         // and MemoLines drops the empty piece after the final break, so reading and writing again
         // yields the same two lines.
         for (const std::string& line : CommaTextToLines(TextParams::Text.PageStr(bag)))
           text += QString::fromStdString(line) + QLatin1Char('\n');
         txtText_->setPlainText(text);
       }},
      {TextParams::Alignment.key,
       [this](TEffParams& bag) { bag.SetFloat(TextParams::Alignment.key, TextBox.alignment); },
       [this](const TEffParams& bag) {
         TextBox.alignment = TextParams::Alignment.PageInt(bag);
         ShowTextAlignment();
       }},
      {TextParams::FontName.key,
       [this](TEffParams& bag) {
         bag.SetStr(TextParams::FontName.key, TextFont.name.toStdString());
       },
       [this](const TEffParams& bag) {
         TextFont.name = QString::fromStdString(TextParams::FontName.PageStr(bag));
       }},
      {TextParams::FontColor.key,
       [this](TEffParams& bag) { bag.SetFloat(TextParams::FontColor.key, TextFont.color); },
       [this, textColor](const TEffParams& bag) {
         // The member is set first and the swatch from it, so the colour shown and the colour the
         // row will write are the same.
         TextFont.color = static_cast<ColorRef>(TextParams::FontColor.PageInt(bag));
         textColor->SetColor(TextFont.color);
       }},
      {TextParams::FontSize.key,
       [this](TEffParams& bag) { bag.SetFloat(TextParams::FontSize.key, TextFont.height); },
       [this](const TEffParams& bag) { TextFont.height = TextParams::FontSize.PageInt(bag); }},
      SliderRow(TextParams::Opacity, opacity),
      CheckRow(TextParams::Shadow, shadow),
      CheckRow(TextParams::AntiAlias, antiAlias),
      ComboChoiceRow(TextParams::Position, position),
      rectRow(
          TextParams::Top, [](const QRect& r) { return r.top(); },
          [](QRect& r, int v) { r.moveTop(v); }),
      rectRow(
          TextParams::Left, [](const QRect& r) { return r.left(); },
          [](QRect& r, int v) { r.moveLeft(v); }),
      rectRow(
          TextParams::Width, [](const QRect& r) { return r.width(); },
          [](QRect& r, int v) { r.setWidth(v); }),
      rectRow(
          TextParams::Height, [](const QRect& r) { return r.height(); },
          [](QRect& r, int v) { r.setHeight(v); }),
  };
  // Reads the four box values before the text, although the rows write them last. All fifteen keys
  // of the rows appear here, and a key added there belongs in this list as well.
  table.readOrder = {
      TextParams::XOffset.key,   TextParams::YOffset.key,   TextParams::Top.key,
      TextParams::Left.key,      TextParams::Width.key,     TextParams::Height.key,
      TextParams::Text.key,      TextParams::Alignment.key, TextParams::FontName.key,
      TextParams::FontColor.key, TextParams::FontSize.key,  TextParams::Opacity.key,
      TextParams::Shadow.key,    TextParams::AntiAlias.key, TextParams::Position.key};
  return page;
}

// Brings the buttons and the memo into line with TextBox.alignment, both after a click and after
// reading a bag. It needs txtText_ and the named left button, so the text page must have been
// built and placed in the dialog.
void TfmProcessor::ShowTextAlignment() {
  // The buttons' Tags are the alignments; another value puts none down.
  QButtonGroup* group = findChild<QToolButton*>(QStringLiteral("btnTextAlignLeft"))->group();
  // An exclusive group does not let its checked button be released, so exclusiveness is lifted
  // while the states are set. Without this, an alignment that matches no tag would leave the old
  // button down.
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons())
    button->setChecked(button->property("Tag").toInt() == TextBox.alignment);
  group->setExclusive(true);
  QTextOption option = txtText_->document()->defaultTextOption();
  const Qt::Alignment shown[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  // The range test guards the array index, as the value may come from a stored bag. A stored 3,
  // for example, shows the memo left-aligned with no button down, while TextBox.alignment keeps
  // the 3.
  option.setAlignment(TextBox.alignment >= 0 && TextBox.alignment < 3 ? shown[TextBox.alignment]
                                                                      : Qt::AlignLeft);
  // defaultTextOption returned a copy, so the change takes effect only when it is set back.
  // Starting from the document's own option preserves its other settings, such as wrapping.
  txtText_->document()->setDefaultTextOption(option);
}

void TfmProcessor::ChooseSwatchColor(ColorSwatch* swatch) {
  const QColor color = QColorDialog::getColor(ColorSwatch::ToQColor(swatch->Color()), this);
  // A cancelled colour dialog returns an invalid colour, and the swatch then keeps the one it had.
  if (color.isValid()) swatch->SetColor(ColorSwatch::FromQColor(color));
}

// Converts the kept pixel height to points for the font dialog and back afterwards. A height of
// -16 gives 16 * 72 / 96 = 12 points, and choosing 12 points gives -16 again. The lower bound of 1
// matters for a height of 0, since a font needs a point size above zero.
void TfmProcessor::ChooseTextFont() {
  // The height is kept in pixels at 96 dots per inch, negative for the
  // character height as font descriptions give it.
  const int points =
      std::max(1, static_cast<int>(std::lround(std::abs(TextFont.height) * 72.0 / 96)));
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(TextFont.name, points), this);
  // Leaving the dialog without accepting still returns a font, so this flag, not the font, tells
  // whether to change TextFont.
  if (!ok) return;
  TextFont.name = chosen.family();
  // Stored negative whatever sign the height had before. Rounding may shift odd sizes on the way
  // to points but can still return to the same height: 13 pixels are 9.75 points, offered as 10,
  // and 10 points are 13.33 pixels, kept as -13.
  TextFont.height = -static_cast<int>(std::lround(chosen.pointSizeF() * 96 / 72));
}

}  // namespace pictavo
