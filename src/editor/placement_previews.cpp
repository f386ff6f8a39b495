// SPDX-License-Identifier: GPL-3.0-or-later
// The placement previews of the Watermark, Text and Shadow pages: where the
// watermark sits, the text in its box, and the drop shadow on a sample. The
// places come from the effects' own placement rules and the pictures from
// the effects' own drawing code, so the previews mean what a run does.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <exception>

#include "editor/picture_view.h"
#include "editor/placement_view.h"
#include "editor/processor_editor.h"
#include "effects/overlay.h"
#include "effects/text.h"
#include "imaging/image_file.h"
#include "widgets/color_swatch.h"
#include "widgets/named_items.h"

namespace pictavo {

namespace {

// Sizes of the three views; the two placement views are as wide as the pages.
constexpr QSize kWatermarkView(400, 193);
constexpr QSize kTextView(396, 169);
constexpr QSize kShadowView(233, 177);

// The Shadow page's sample: a small landscape, opaque.
Image ShadowSample() {
  constexpr int w = 120, h = 84;
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const bool hill = y > 52 + (x - 60) * (x - 60) / 160;
      const bool sun = (x - 88) * (x - 88) + (y - 22) * (y - 22) < 110;
      const int r = hill ? 60 : sun ? 250 : 120 + y;
      const int g = hill ? 140 - y / 2 : sun ? 210 : 170 + y / 2;
      const int b = hill ? 50 : sun ? 80 : 240;
      p[0] = uint8_t(b);
      p[1] = uint8_t(g);
      p[2] = uint8_t(r);
    }
  return image;
}

// The text object drawn by the Text effect's code into a transparent W x H
// picture, the preview's stand-in for the photo: drawn once over black and
// once over white, the two results give each pixel's coverage and colour.
// The whole area is drawn, as the effect draws into the whole photo, so the
// glyphs fall on the same sub-pixel grid.
QImage TextPicture(const TextObject& object, int W, int H) {
  Image black(W, H), white(W, H);
  black.Fill(MakeColor(0, 0, 0));
  white.Fill(MakeColor(255, 255, 255));
  DrawTextObject(black, object);
  DrawTextObject(white, object);
  QImage out(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const uint8_t* b = black.Pixel(x, y);
      const uint8_t* o = white.Pixel(x, y);
      const int alpha =
          std::clamp(255 - ((o[0] - b[0]) + (o[1] - b[1]) + (o[2] - b[2]) + 1) / 3, 0, 255);
      const auto channel = [alpha](int v) {
        return alpha == 0 ? 0 : std::min(255, (v * 255 + alpha / 2) / alpha);
      };
      line[x] = qRgba(channel(b[2]), channel(b[1]), channel(b[0]), alpha);
    }
  }
  return out;
}

QColor SwatchColour(const ColorSwatch* swatch) {
  return ColorSwatch::ToQColor(ResolveColor(swatch->Color()));
}

}  // namespace

void TfmProcessor::BuildPlacementPreviews() {
  const auto page = [this](const char* effect) { return pages_[std::size_t(EffectIndex(effect))]; };
  // The view goes below the page's controls, the free space below it or,
  // on the Text page, to the memo.
  const auto addBelow = [](QWidget* p, QWidget* view, bool toMemo = false) {
    auto* grid = qobject_cast<QGridLayout*>(p->layout());
    const int row = grid->rowCount();
    for (int r = 0; r < row; ++r) grid->setRowStretch(r, 0);
    grid->addWidget(view, row, 0, 1, -1, Qt::AlignLeft);
    grid->setRowStretch(toMemo ? 0 : row + 1, 1);
  };

  // Watermark: layer 1 hidden until a picture is loaded.
  QWidget* watermarkPage = page("WaterMark");
  ImgEnImage = new PlacementView(PlacementView::Mouse::Move, watermarkPage);
  ImgEnImage->setObjectName(QStringLiteral("ImgEnImage"));
  ImgEnImage->setFixedSize(kWatermarkView);
  addBelow(watermarkPage, ImgEnImage);
  auto* file = watermarkPage->findChild<QLineEdit*>(QStringLiteral("txtImageFile"));
  connect(file, &QLineEdit::textChanged, this, &TfmProcessor::txtImageFileChange);
  connect(watermarkPage->findChild<QCheckBox*>(QStringLiteral("cbImgShadow")), &QCheckBox::toggled,
          this, &TfmProcessor::cbImgShadowClick);
  connect(watermarkPage->findChild<QSlider*>(QStringLiteral("tbImgOpacity")),
          &QSlider::valueChanged, this, &TfmProcessor::tbImgOpacityChange);
  // A pick by the user, not a choice made by loading, puts the offsets to 0.
  connect(watermarkPage->findChild<QComboBox*>(QStringLiteral("cbbImgPos")), &QComboBox::activated,
          this, &TfmProcessor::cbbImgPosChange);
  for (const char* name : {"seImgXOff", "seImgYOff"})
    connect(watermarkPage->findChild<QSpinBox*>(QLatin1String(name)), &QSpinBox::valueChanged, this,
            &TfmProcessor::PlaceWatermark);
  connect(ImgEnImage, &PlacementView::moveFinished, this, &TfmProcessor::ImgEnImageLayerNotify);
  pageTables_[std::size_t(EffectIndex("WaterMark"))].afterRead = [this] { PlaceWatermark(); };

  // Text: one movable, resizable text box.
  QWidget* textPage = page("Text");
  ImgEnText = new PlacementView(PlacementView::Mouse::MoveAndResize, textPage);
  ImgEnText->setObjectName(QStringLiteral("ImgEnText"));
  ImgEnText->setFixedSize(kTextView);
  ImgEnText->SetOverlayVisible(true);
  addBelow(textPage, ImgEnText, true);
  // A text that its box cannot hold loses lines without a word at a run:
  // a bar across the view says so and offers the box that holds it.
  textFitBar_ = new QWidget(ImgEnText);
  textFitBar_->setObjectName(QStringLiteral("pnlTextFit"));
  textFitBar_->setAutoFillBackground(true);
  QPalette bar = textFitBar_->palette();
  bar.setColor(QPalette::Window, QColor(255, 255, 255, 225));
  bar.setColor(QPalette::WindowText, QColor(200, 0, 0));
  textFitBar_->setPalette(bar);
  lblTextFit = new QLabel(textFitBar_);
  lblTextFit->setObjectName(QStringLiteral("lblTextFit"));
  lblTextFit->setWordWrap(true);
  btnFitTextBox = new QPushButton(tr("&Fit the box to the text"), textFitBar_);
  btnFitTextBox->setObjectName(QStringLiteral("btnFitTextBox"));
  auto* fitRow = new QHBoxLayout(textFitBar_);
  fitRow->setContentsMargins(4, 2, 4, 2);
  fitRow->addWidget(lblTextFit, 1);
  fitRow->addWidget(btnFitTextBox);
  textFitBar_->hide();
  connect(btnFitTextBox, &QPushButton::clicked, this, &TfmProcessor::FitTextBox);
  connect(txtText_, &QPlainTextEdit::textChanged, this, &TfmProcessor::RefreshTextObject);
  for (const char* name : {"cbTextShadow", "cbTextAntiAlias"})
    connect(textPage->findChild<QCheckBox*>(QLatin1String(name)), &QCheckBox::toggled, this,
            &TfmProcessor::RefreshTextObject);
  connect(textPage->findChild<QSlider*>(QStringLiteral("tbTextOpacity")), &QSlider::valueChanged,
          this, &TfmProcessor::RefreshTextObject);
  for (const char* name : {"seTextXOff", "seTextYOff"})
    connect(textPage->findChild<QSpinBox*>(QLatin1String(name)), &QSpinBox::valueChanged, this,
            &TfmProcessor::RefreshTextObject);
  connect(textPage->findChild<QComboBox*>(QStringLiteral("cbbTextPos")), &QComboBox::activated,
          this, &TfmProcessor::cbbTextPosChange);
  // After the alignment buttons, the font and the colour dialogs (their own
  // handlers run first: they were connected first).
  for (auto* button : textPage->findChildren<QAbstractButton*>())
    if (button->objectName().startsWith(QStringLiteral("btnTextAlign")) ||
        button->objectName() == QStringLiteral("Button6"))
      connect(button, &QAbstractButton::clicked, this, &TfmProcessor::RefreshTextObject);
  connect(textPage->findChild<ColorSwatch*>(QStringLiteral("shpTextColor")), &ColorSwatch::clicked,
          this, &TfmProcessor::RefreshTextObject);
  connect(ImgEnText, &PlacementView::moveFinished, this, &TfmProcessor::ImgEnTextObjectMoveResize);
  // A resize gives the box the size the Text procedure stores.
  connect(ImgEnText, &PlacementView::resizeFinished, this, [this] {
    TextBox.rect.setSize(ImgEnText->OverlayRect().size());
    ImgEnTextVectorialChanged();
  });
  pageTables_[std::size_t(EffectIndex("Text"))].afterRead = [this] { RefreshTextObject(); };

  // Shadow: the sample picture with the shadow as the page sets it.
  QWidget* shadowPage = page("Shadow");
  dropShadowSample_ = ShadowSample();
  ImgEnShadow = new PictureView(shadowPage);
  ImgEnShadow->setObjectName(QStringLiteral("ImgEnShadow"));
  ImgEnShadow->setFixedSize(kShadowView);
  ImgEnShadow->SetSmoothing(PictureView::Smoothing::None);
  addBelow(shadowPage, ImgEnShadow);
  for (const char* name : {"seShadowRadius", "seShadowXOff", "seShadowYOff"})
    connect(shadowPage->findChild<QSpinBox*>(QLatin1String(name)), &QSpinBox::valueChanged, this,
            &TfmProcessor::RefreshShadowSample);
  for (const char* name : {"shpShadowCol", "shpShadowBckCol"})
    connect(shadowPage->findChild<ColorSwatch*>(QLatin1String(name)), &ColorSwatch::clicked, this,
            &TfmProcessor::RefreshShadowSample);
  connect(page("Canvas")->findChild<ColorSwatch*>(QStringLiteral("shpCanvasCol")),
          &ColorSwatch::clicked, this, &TfmProcessor::RefreshShadowSample);
  connect(UseBox(shadowPage), &QCheckBox::toggled, this, &TfmProcessor::cbUseShadowClick);
  pageTables_[std::size_t(EffectIndex("Shadow"))].afterRead = [this] { cbUseShadowClick(); };

  RefreshTextObject();
  cbUseShadowClick();
}

// ------------------------------------------------------------------ watermark

void TfmProcessor::PlaceWatermark() {
  const auto* position = findChild<QComboBox*>(QStringLiteral("cbbImgPos"));
  const std::string name = SelectedName(*position);
  // Another name leaves the layer where it is.
  if (!FindPosition(name)) return ImgEnImage->update();
  const QSize size = ImgEnImage->OverlayRect().size();
  const int W = ImgEnImage->width() > 0 ? ImgEnImage->width() : 50;
  const int H = ImgEnImage->height() > 0 ? ImgEnImage->height() : 50;
  const Point at = PlaceByPosition(name, W, H, size.width(), size.height(),
                                   findChild<QSpinBox*>(QStringLiteral("seImgXOff"))->value(),
                                   findChild<QSpinBox*>(QStringLiteral("seImgYOff"))->value());
  ImgEnImage->SetOverlayPos(QPoint(at.x, at.y));
}

void TfmProcessor::txtImageFileChange() {
  const QString file = findChild<QLineEdit*>(QStringLiteral("txtImageFile"))->text();
  if (!QFileInfo(file).isFile()) return;
  try {
    watermark_ = LoadImageFile(file.toStdString());
  } catch (const std::exception& e) {
    QMessageBox::warning(this, QStringLiteral("Pictavo"), QString::fromUtf8(e.what()));
    return;
  }
  ImgEnImage->SetOverlayVisible(true);
  // Back to the first position; the offsets stay.
  findChild<QComboBox*>(QStringLiteral("cbbImgPos"))->setCurrentIndex(0);
  cbImgShadowClick();
}

void TfmProcessor::cbImgShadowClick() {
  if (watermark_.Empty()) return;
  Image layer = watermark_;
  // The layer grows to hold a soft black shadow of radius 3.
  if (findChild<QCheckBox*>(QStringLiteral("cbImgShadow"))->isChecked())
    AddSoftShadow(layer, 3, 0, 0, true, MakeColor(0, 0, 0));
  ImgEnImage->SetOverlay(ToQImage(layer));
  ImgEnImage->SetOverlayRect(
      QRect(ImgEnImage->OverlayRect().topLeft(), QSize(layer.Width(), layer.Height())));
  tbImgOpacityChange();
  PlaceWatermark();
}

void TfmProcessor::tbImgOpacityChange() {
  const int percent = findChild<QSlider*>(QStringLiteral("tbImgOpacity"))->value();
  ImgEnImage->SetOpacity(TransparencyOfPercent(percent) / 255.0);
}

void TfmProcessor::cbbImgPosChange() {
  for (const char* name : {"seImgXOff", "seImgYOff"}) {
    // One placement after both are 0, not one in between.
    auto* spin = findChild<QSpinBox*>(QLatin1String(name));
    const QSignalBlocker blocker(spin);
    spin->setValue(0);
  }
  PlaceWatermark();
}

void TfmProcessor::ImgEnImageLayerNotify() {
  const QRect layer = ImgEnImage->OverlayRect();
  const Point offsets = OffsetsForPlace(
      SelectedName(*findChild<QComboBox*>(QStringLiteral("cbbImgPos"))), ImgEnImage->width(),
      ImgEnImage->height(), layer.width(), layer.height(), layer.x(), layer.y());
  findChild<QSpinBox*>(QStringLiteral("seImgXOff"))->setValue(offsets.x);
  findChild<QSpinBox*>(QStringLiteral("seImgYOff"))->setValue(offsets.y);
  PlaceWatermark();
}

// ----------------------------------------------------------------------- text

void TfmProcessor::PlaceText() {
  // The box's place in the view; the page's own stored Top and Left stay.
  QRect box(ImgEnText->OverlayRect().topLeft(), TextBox.rect.size());
  const std::string name = SelectedName(*findChild<QComboBox*>(QStringLiteral("cbbTextPos")));
  const int W = ImgEnText->width() > 0 ? ImgEnText->width() : 50;
  const int H = ImgEnText->height() > 0 ? ImgEnText->height() : 50;
  if (FindPosition(name)) {
    const Point at = PlaceByPosition(name, W, H, box.width(), box.height(),
                                     findChild<QSpinBox*>(QStringLiteral("seTextXOff"))->value(),
                                     findChild<QSpinBox*>(QStringLiteral("seTextYOff"))->value());
    box.moveTopLeft(QPoint(at.x, at.y));
  }
  // The text is drawn where it stands; a drag carries the picture along
  // until the box is placed and drawn again.
  TextObject object;
  // The lines the Text procedure stores, each followed by a line break.
  for (const std::string& line : MemoLines(txtText_->toPlainText())) object.text += line + "\n";
  object.fontName = TextFont.name.toStdString();
  object.fontHeight = TextFont.height;
  object.color = ResolveColor(TextFont.color);
  object.transparency =
      TransparencyOfPercent(findChild<QSlider*>(QStringLiteral("tbTextOpacity"))->value());
  object.alignment = static_cast<TextAlignment>(TextBox.alignment);
  object.shadow = findChild<QCheckBox*>(QStringLiteral("cbTextShadow"))->isChecked();
  object.box = Rect{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  // The effect always draws anti-aliased, and so does its preview.
  ImgEnText->SetOverlay(TextPicture(object, W, H), -box.topLeft());
  ImgEnText->SetOverlayRect(box);
  ShowTextFit(object);
}

void TfmProcessor::ShowTextFit(const TextObject& object) {
  TextFit fit;
  try {
    fit = MeasureTextFit(object);
  } catch (const std::exception&) {
    // No font to measure with: nothing is drawn either, and nothing to say.
  }
  textFitSize_ = fit.lines > 0 ? QSize(fit.width, fit.height) : QSize();
  ImgEnText->SetOverlayWarning(fit.cutLines > 0);
  lblTextFit->setText(fit.cutLines > 0 ? tr("The text does not fit its box: %1 of %2 lines are "
                                            "not drawn.")
                                             .arg(fit.cutLines)
                                             .arg(fit.lines)
                                       : QString());
  // Across the half of the view away from the box.
  const int barHeight = textFitBar_->sizeHint().height();
  const bool boxAbove = ImgEnText->OverlayRect().center().y() < ImgEnText->height() / 2;
  textFitBar_->setGeometry(0, boxAbove ? ImgEnText->height() - barHeight : 0, ImgEnText->width(),
                           barHeight);
  textFitBar_->setVisible(fit.cutLines > 0 && textFitSize_.isValid());
}

void TfmProcessor::FitTextBox() {
  if (!textFitSize_.isValid()) return;
  // The size changes, the place follows the position and the offsets.
  TextBox.rect.setSize(textFitSize_);
  PlaceText();
}

void TfmProcessor::RefreshTextObject() { PlaceText(); }

void TfmProcessor::cbbTextPosChange() {
  for (const char* name : {"seTextXOff", "seTextYOff"}) {
    auto* spin = findChild<QSpinBox*>(QLatin1String(name));
    const QSignalBlocker blocker(spin);
    spin->setValue(0);
  }
  RefreshTextObject();
}

void TfmProcessor::ImgEnTextObjectMoveResize(QPoint delta) {
  // The movement goes into the offsets without their change handlers.
  auto* x = findChild<QSpinBox*>(QStringLiteral("seTextXOff"));
  auto* y = findChild<QSpinBox*>(QStringLiteral("seTextYOff"));
  {
    const QSignalBlocker bx(x), by(y);
    x->setValue(x->value() + delta.x());
    y->setValue(y->value() + delta.y());
  }
  ImgEnTextVectorialChanged();
}

void TfmProcessor::ImgEnTextVectorialChanged() { PlaceText(); }

// --------------------------------------------------------------------- shadow

void TfmProcessor::RefreshShadowSample() {
  QWidget* page = pages_[std::size_t(EffectIndex("Shadow"))];
  Image sample = dropShadowSample_;
  ImgEnShadow->SetBackground(
      SwatchColour(page->findChild<ColorSwatch*>(QStringLiteral("shpShadowBckCol"))));
  if (UseBox(page)->isChecked())
    AddSoftShadow(
        sample, page->findChild<QSpinBox*>(QStringLiteral("seShadowRadius"))->value(),
        page->findChild<QSpinBox*>(QStringLiteral("seShadowXOff"))->value(),
        page->findChild<QSpinBox*>(QStringLiteral("seShadowYOff"))->value(), true,
        ResolveColor(page->findChild<ColorSwatch*>(QStringLiteral("shpShadowCol"))->Color()));
  ImgEnShadow->SetPicture(std::move(sample));
}

void TfmProcessor::cbUseShadowClick() { RefreshShadowSample(); }

}  // namespace pictavo
