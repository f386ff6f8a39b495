// SPDX-License-Identifier: GPL-3.0-or-later
// The format dialog's pages and the table of the keys they carry.
#include "editor/config_format.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "editor/page_rows.h"
#include "engine/processor.h"
#include "widgets/color_swatch.h"
#include "widgets/spin_edit.h"

namespace pictavo {

namespace {

// Builds a dialog with one tab per output format and moves settings between its controls and the
// option bags of Processor. Each page builder makes its widgets and adds rows to rows_; a row ties
// one key of one bag to a function that writes the control's value and one that reads it. The
// constructor builds the pages, then sorts the rows. The first show runs every read and OK runs
// every write, so Cancel leaves the bags alone. The JPEG page comes first because handlers shared
// with other pages use its quality controls.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The colour depths of a palette list and the bits each item stands for.
struct BitsItem {
  // The source text is looked up exactly as written: "B/W " with its trailing space and "B/W" are
  // two sources, so trimming the padding here calls for a new translation.
  const char* text;
  int bits;
};
// The table is a compile-time constant, so it can hold only untranslated text. QT_TRANSLATE_NOOP
// marks a string for extraction, and the lookup happens in AddBitsItems when a page is built.
constexpr std::array<BitsItem, 4> kPaletteBits = {
    {{QT_TRANSLATE_NOOP("pictavo::TfmConfigFormat", "B/W "), 1},
     {"16       ", 4},
     {"256  ", 8},
     {QT_TRANSLATE_NOOP("pictavo::TfmConfigFormat", "16M"), 24}}};
constexpr std::array<BitsItem, 3> kPngBits = {
    {{QT_TRANSLATE_NOOP("pictavo::TfmConfigFormat", "B/W"), 1},
     {"256 ", 8},
     {QT_TRANSLATE_NOOP("pictavo::TfmConfigFormat", "16M"), 24}}};

// The bits become the item's user data, so a row stores a depth and not a position: the second
// palette item stores 4, wherever it stands in the list. The context string must match the one in
// the tables, or no translation is found.
template <std::size_t N>
void AddBitsItems(QComboBox* combo, const std::array<BitsItem, N>& items) {
  for (const BitsItem& item : items)
    combo->addItem(QCoreApplication::translate("pictavo::TfmConfigFormat", item.text), item.bits);
}

// Gives -1 when no item carries these bits, as for 4 in the PNG list; passing that to
// setCurrentIndex clears the selection.
int IndexOfBits(const QComboBox* combo, int bits) { return combo->findData(bits); }

// Setting the range also pulls the starting value into it, so a slider from 1 to 100 stands at 1
// until a setting is read.
QSlider* Slider(QWidget* parent, const char* name, int min, int max) {
  auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
  slider->setRange(min, max);
  slider->setTickPosition(QSlider::TicksBelow);
  return slider;
}

// The order in which the bags' keys are written.
int WritingRank(TEffParams TProcessor::*bag) {
  // A bag that is not in this array gets rank 6, the distance to end(). WebP, AVIF and JPEG XL
  // have that rank, so their keys follow those of the six bags named here.
  const std::array<TEffParams TProcessor::*, 6> order = {
      &TProcessor::JPEGSettings, &TProcessor::GIFSettings, &TProcessor::PNGSettings,
      &TProcessor::TIFSettings,  &TProcessor::BMPSettings, &TProcessor::PCXSettings};
  return static_cast<int>(std::find(order.begin(), order.end(), bag) - order.begin());
}

}  // namespace

// Sets up controls only; the settings are read at the first show. The functions in rows_ hold
// plain pointers to widgets owned by their Qt parents, so no page may be deleted while the rows
// can still run.
TfmConfigFormat::TfmConfigFormat(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmConfigFormat"));
  setWindowTitle(tr("Configure image format"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Named(
      new QLabel(tr("Set here the format the processed photos are saved in"), this), "Label1"));
  PageFormat = Named(new QTabWidget(this), "PageFormat");
  // The pages in the order of the output formats after the first.
  const struct {
    QWidget* (TfmConfigFormat::*build)();
    const char* name;
    const char* caption;
  } pages[] = {
      {&TfmConfigFormat::BuildJpegPage, "TabSheet1", "JPEG"},
      {&TfmConfigFormat::BuildGifPage, "TabSheet2", "GIF"},
      {&TfmConfigFormat::BuildBmpPage, "TabSheet6", "BMP"},
      {&TfmConfigFormat::BuildTifPage, "TabSheet5", "TIF"},
      {&TfmConfigFormat::BuildPngPage, "TabSheet4", "PNG"},
      {&TfmConfigFormat::BuildPcxPage, "TabSheet7", "PCX"},
      {&TfmConfigFormat::BuildWebpPage, "TabSheetWebP", "WebP"},
      {&TfmConfigFormat::BuildAvifPage, "TabSheetAVIF", "AVIF"},
      {&TfmConfigFormat::BuildJxlPage, "TabSheetJXL", "JPEG XL"},
  };
  // A builder returns its page without a parent, and addTab takes it over. The builders also
  // append to rows_, so the array above sets both the tab order and the row order before sorting.
  for (const auto& page : pages) {
    const QString caption = QString::fromLatin1(page.caption);
    PageFormat->addTab(Named((this->*page.build)(), page.name), caption);
  }
  layout->addWidget(PageFormat, 1);
  // The sort must be stable: rows of one bag share a rank and keep the order their builder added
  // them in, and so do the WebP, AVIF and JPEG XL rows, which all have rank 6. The tab order JPEG,
  // GIF, BMP, TIF, PNG, PCX becomes JPEG, GIF, PNG, TIF, BMP, PCX.
  std::stable_sort(rows_.begin(), rows_.end(), [](const FormatRow& a, const FormatRow& b) {
    return WritingRank(a.bag) < WritingRank(b.bag);
  });

  auto* buttons = new QHBoxLayout;
  auto* Button1 = Named(new QPushButton(tr("OK"), this), "Button1");
  Button1->setDefault(true);
  auto* Button2 = Named(new QPushButton(tr("Cancel"), this), "Button2");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &TfmConfigFormat::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(434, 352);
}

// The quality is shown by a slider and a spin box of the same range that follow each other, but
// only the slider has a row. Reading a stored 70 moves the slider, and its signal brings the spin
// box to 70.
QWidget* TfmConfigFormat::BuildJpegPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  tbJPEGQuality = Slider(page, "tbJPEGQuality", 1, 100);
  tbJPEGQuality->setTickInterval(10);
  seJpegQuality = Named(new SpinEdit(1, 100, page), "seJpegQuality");
  auto* progressive = Named(new QCheckBox(tr("Progressive"), page), "cbJPEGProgressive");
  auto* huffman = Named(new QCheckBox(tr("Optimise Huffman codes"), page), "cbJPEGHuffman");
  auto* keepExif = Named(new QCheckBox(tr("Keep EXIF information"), page), "cbJPEGKeepEXIF");
  // The box is hidden but still has a row below, so a stored KeepEXIF is read into it and written
  // back unchanged, and a missing one is written as true.
  keepExif->setVisible(false);
  auto* smooth = Named(new QSpinBox(page), "seJPEGSmooth");
  smooth->setRange(0, 100);
  grid->addWidget(new QLabel(tr("Quality"), page), 0, 0);
  grid->addWidget(tbJPEGQuality, 0, 1);
  grid->addWidget(seJpegQuality, 0, 2);
  // This call adds its row at once, before the rows below, so TargetKB comes first among the JPEG
  // keys.
  auto* targetSize = TargetSizeBox(page, &TProcessor::JPEGSettings, "seJPEGTargetKB");
  grid->addWidget(new QLabel(tr("Largest file size"), page), 1, 0);
  grid->addWidget(targetSize, 1, 1, Qt::AlignLeft);
  grid->addWidget(progressive, 2, 0, 1, 3);
  grid->addWidget(huffman, 3, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Smoothing"), page), 4, 0);
  grid->addWidget(smooth, 4, 1, Qt::AlignLeft);
  grid->setRowStretch(5, 1);
  connect(tbJPEGQuality, &QSlider::valueChanged, this, &TfmConfigFormat::tbJPEGQualityChange);
  connect(seJpegQuality, &QSpinBox::valueChanged, this, &TfmConfigFormat::seJpegQualityChange);
  connect(smooth, &QSpinBox::valueChanged, this, &TfmConfigFormat::seJpegQualityChange);

  auto bag = &TProcessor::JPEGSettings;
  rows_.push_back(
      {bag, "Quality", [this](TEffParams& b) { b.SetInt("Quality", tbJPEGQuality->value()); },
       [this](const TEffParams& b) { tbJPEGQuality->setValue(b.GetInt("Quality", 80)); }});
  // The bindings last for one pass of the loop, so the functions copy key, box and def instead of
  // referring to them. The third value is what the box shows when the bag lacks the key.
  for (auto [key, box, def] :
       {std::tuple{"Progressive", progressive, false}, std::tuple{"Huffman", huffman, false},
        std::tuple{"KeepEXIF", keepExif, true}})
    rows_.push_back(
        {bag, key, [key, box](TEffParams& b) { b.SetBool(key, box->isChecked()); },
         [key, box, def](const TEffParams& b) { box->setChecked(b.GetBool(key, def)); }});
  rows_.push_back({bag, "Smooth", [smooth](TEffParams& b) { b.SetInt("Smooth", smooth->value()); },
                   [smooth](const TEffParams& b) { smooth->setValue(b.GetInt("Smooth", 0)); }});
  return page;
}

QWidget* TfmConfigFormat::BuildGifPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* colors = Named(new QComboBox(page), "cbbGIFColors");
  colors->addItems({tr("B/W"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16  "),
                    QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("128"),
                    QStringLiteral("256")});
  auto* interlaced = Named(new QCheckBox(tr("Interlaced"), page), "cbGIFInterlaced");
  form->addRow(tr("Number of colours"), colors);
  form->addRow(interlaced);
  auto bag = &TProcessor::GIFSettings;
  // Item i stands for i + 1 bits.
  rows_.push_back({bag, "ColorBit",
                   [colors](TEffParams& b) { b.SetInt("ColorBit", colors->currentIndex() + 1); },
                   [colors](const TEffParams& b) {
                     // The default of 8 bits gives index 7, the item "256". A stored 0 or 9 gives
                     // -1 or 8, both outside the eight items, and clears the selection.
                     const int index = b.GetInt("ColorBit", 8) - 1;
                     colors->setCurrentIndex(index >= 0 && index < colors->count() ? index : -1);
                   }});
  rows_.push_back(
      {bag, "Interlaced",
       [interlaced](TEffParams& b) { b.SetBool("Interlaced", interlaced->isChecked()); },
       [interlaced](const TEffParams& b) {
         interlaced->setChecked(b.GetBool("Interlaced", false));
       }});
  return page;
}

// Shared by BMP and PCX, which differ only in their bag and object names. The bag is a pointer to
// a member, so the rows can be made without a Processor and are applied to whichever one exists
// when they run.
QWidget* TfmConfigFormat::BuildPalettePage(TEffParams TProcessor::*bag, const char* colorsName,
                                           const char* compressionName) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* colors = Named(new QComboBox(page), colorsName);
  AddBitsItems(colors, kPaletteBits);
  auto* compression = Named(new QComboBox(page), compressionName);
  compression->addItems({tr("None"), tr("RLE")});
  form->addRow(tr("Number of colours"), colors);
  form->addRow(tr("Compression"), compression);
  rows_.push_back({bag, "ColorBit",
                   [colors](TEffParams& b) {
                     // Without a selection there is no item data to convert, so the key is left as
                     // it was.
                     if (colors->currentIndex() >= 0)
                       b.SetInt("ColorBit", colors->currentData().toInt());
                   },
                   [colors](const TEffParams& b) {
                     // A depth the list lacks leaves it at 16M.
                     const int index = IndexOfBits(colors, b.GetInt("ColorBit", 24));
                     // A stored 2 therefore selects the 16M item, and OK then stores 24. The PNG
                     // page treats such a value differently and keeps it.
                     colors->setCurrentIndex(index >= 0 ? index : IndexOfBits(colors, 24));
                   }});
  rows_.push_back(
      {bag, "Compression",
       [compression](TEffParams& b) { b.SetInt("Compression", compression->currentIndex()); },
       [compression](const TEffParams& b) {
         // The index is the stored value itself: 0 is None and 1 is RLE, so these items must not
         // be reordered. A value outside the list clears the selection.
         const int index = b.GetInt("Compression", 0);
         compression->setCurrentIndex(index >= 0 && index < compression->count() ? index : -1);
       }});
  return page;
}

QWidget* TfmConfigFormat::BuildBmpPage() {
  return BuildPalettePage(&TProcessor::BMPSettings, "cbbBMPColors", "cbbBMPCompression");
}

QWidget* TfmConfigFormat::BuildPcxPage() {
  return BuildPalettePage(&TProcessor::PCXSettings, "cbbPCXColors", "cbbPCXCompression");
}

// Makes the box and adds its row, but leaves placing it to the caller, since the JPEG page uses a
// grid and the others a form. The row's place among its bag's keys depends on when this is called.
QSpinBox* TfmConfigFormat::TargetSizeBox(QWidget* page, TEffParams TProcessor::*bag,
                                         const char* name) {
  auto* box = Named(new QSpinBox(page), name);
  box->setRange(0, 1000000);
  box->setSuffix(tr(" KB"));
  // Qt shows this text in place of the number at the minimum of the range, so the minimum has to
  // stay 0, the value that means no limit.
  box->setSpecialValueText(tr("No limit"));
  box->setToolTip(
      tr("The quality is lowered as far as needed to keep each file within this "
         "size (1 KB = 1024 bytes)"));
  static constexpr const char* kKey = "TargetKB";
  rows_.push_back({bag, kKey,
                   [box](TEffParams& b) {
                     // A zero is written only over an existing key. A bag that never had a limit
                     // does not gain the key just because OK was pressed, while a limit changed
                     // from 500 to 0 is really cleared.
                     if (box->value() != 0 || b.Has(kKey)) b.SetInt(kKey, box->value());
                   },
                   [box](const TEffParams& b) { box->setValue(b.GetInt(kKey, 0)); }});
  return box;
}

// Today's formats: an integer setting of `bag` on a spin box of its range.
void TfmConfigFormat::AddIntRow(QFormLayout* form, const QString& label, QSpinBox* box,
                                TEffParams TProcessor::*bag, const char* key, int def) {
  // The row keeps the key as a bare pointer, so callers must pass a string literal or something
  // that lives as long. The box must have its range before the row is read, because setValue
  // limits a stored value to it: 150 on a box of 1 to 100 shows 100, and OK stores 100.
  form->addRow(label, box);
  rows_.push_back({bag, key, [box, key](TEffParams& b) { b.SetInt(key, box->value()); },
                   [box, key, def](const TEffParams& b) { box->setValue(b.GetInt(key, def)); }});
}

// Lossless does not disable the quality or size boxes; all three keys are handled independently of
// one another.
QWidget* TfmConfigFormat::BuildWebpPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* quality = Named(new QSpinBox(page), "seWebPQuality");
  quality->setRange(1, 100);
  AddIntRow(form, tr("Quality"), quality, &TProcessor::WebPSettings, "Quality", 80);
  form->addRow(tr("Largest file size"),
               TargetSizeBox(page, &TProcessor::WebPSettings, "seWebPTargetKB"));
  auto* lossless = Named(new QCheckBox(tr("Lossless"), page), "cbWebPLossless");
  form->addRow(lossless);
  rows_.push_back(
      {&TProcessor::WebPSettings, "Lossless",
       [lossless](TEffParams& b) { b.SetBool("Lossless", lossless->isChecked()); },
       [lossless](const TEffParams& b) { lossless->setChecked(b.GetBool("Lossless", false)); }});
  return page;
}

QWidget* TfmConfigFormat::BuildAvifPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* quality = Named(new QSpinBox(page), "seAVIFQuality");
  // The range starts at 0 here, not at 1 as for JPEG and WebP, so a stored 0 is shown and written
  // back as it is.
  quality->setRange(0, 100);
  AddIntRow(form, tr("Quality"), quality, &TProcessor::AVIFSettings, "Quality", 60);
  form->addRow(tr("Largest file size"),
               TargetSizeBox(page, &TProcessor::AVIFSettings, "seAVIFTargetKB"));
  auto* speed = Named(new QSpinBox(page), "seAVIFSpeed");
  speed->setRange(0, 9);
  AddIntRow(form, tr("Speed"), speed, &TProcessor::AVIFSettings, "Speed", 6);
  return page;
}

QWidget* TfmConfigFormat::BuildJxlPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The distance is stored with a dot whatever the user's locale.
  auto* distance = Named(new QDoubleSpinBox(page), "seJXLDistance");
  // This governs what the box shows and accepts when typed in; the stored text gets its dot from
  // QString::number, which does not follow the user's locale.
  distance->setLocale(QLocale::c());
  distance->setRange(0, 25);
  distance->setDecimals(1);
  distance->setSingleStep(0.1);
  form->addRow(tr("Distance"), distance);
  rows_.push_back({&TProcessor::JXLSettings, "Distance",
                   [distance](TEffParams& b) {
                     // One decimal matches the precision of the box, so 1 is stored as "1.0". A
                     // stored "1.26" is rounded to 1.3 when read and goes back as "1.3".
                     b.SetStr("Distance", QString::number(distance->value(), 'f', 1).toStdString());
                   },
                   [distance](const TEffParams& b) {
                     bool ok = false;
                     // The conversion expects a dot, so text such as "1,5" fails and the box falls
                     // back to 1.0. A number that parses but lies beyond the range, such as 40, is
                     // limited to 25 by the box.
                     const double value =
                         QString::fromStdString(b.GetStr("Distance", "1.0")).toDouble(&ok);
                     distance->setValue(ok ? value : 1.0);
                   }});
  auto* effort = Named(new QSpinBox(page), "seJXLEffort");
  effort->setRange(1, 9);
  AddIntRow(form, tr("Effort"), effort, &TProcessor::JXLSettings, "Effort", 7);
  return page;
}

QWidget* TfmConfigFormat::BuildTifPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // Pairs each button with the exact text stored for it, which is separate from its translated
  // caption. The row functions below copy the array, as this local one is gone when they run.
  const std::array<std::pair<QRadioButton*, std::string_view>, 5> choices = {{
      {Named(new QRadioButton(tr("Uncompressed"), page), "cbTIFUncompressed"), "Uncompressed"},
      {Named(new QRadioButton(tr("JPEG"), page), "cbTIFJPEG"), "JPEG"},
      {Named(new QRadioButton(tr("LZW"), page), "cbTIFLZW"), "LZW"},
      {Named(new QRadioButton(tr("Huffman"), page), "cbTIFHuffman"), "Huffman"},
      {Named(new QRadioButton(tr("Packbits / RLE"), page), "cbTIFRLE"), "RLE"},
  }};
  for (const auto& choice : choices) layout->addWidget(choice.first);
  auto* quality = Slider(page, "tbTIFJPQuality", 1, 10);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(new QLabel(tr("Quality"), page));
  qualityRow->addWidget(quality, 1);
  layout->addLayout(qualityRow);
  layout->addStretch(1);
  connect(quality, &QSlider::valueChanged, this, &TfmConfigFormat::seJpegQualityChange);
  auto bag = &TProcessor::TIFSettings;
  rows_.push_back({bag, "Compression",
                   [choices](TEffParams& b) {
                     // Stops at the first checked button; when none is checked, the stored text is
                     // left alone.
                     for (const auto& [button, text] : choices)
                       if (button->isChecked()) return b.SetStr("Compression", text);
                   },
                   [choices](const TEffParams& b) {
                     const std::string value = b.GetStr("Compression", "Uncompressed");
                     // Every button is set, not just the matching one. The comparison is exact, so
                     // a text such as "lzw" matches none of them.
                     for (const auto& [button, text] : choices)
                       SetRadioChecked(button, value == text);
                   }});
  // The slider counts tens of the stored quality.
  rows_.push_back(
      {bag, "JPEGQuality",
       [quality](TEffParams& b) { b.SetInt("JPEGQuality", quality->value() * 10); },
       [quality](const TEffParams& b) { quality->setValue(b.GetInt("JPEGQuality", 80) / 10); }});
  return page;
}

QWidget* TfmConfigFormat::BuildPngPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* colors = Named(new QComboBox(page), "cbbPNGColors");
  AddBitsItems(colors, kPngBits);
  auto* compression = Slider(page, "tbPNGCompression", 0, 9);
  auto* scale = new QHBoxLayout;
  // Labels the ten slider positions: 0 to 8 by number, and the last one, 9, as "Max" after the
  // loop. The stretches between them spread the labels over the slider's width.
  for (int digit = 0; digit <= 8; ++digit) {
    scale->addWidget(new QLabel(QString::number(digit), page));
    scale->addStretch(1);
  }
  scale->addWidget(new QLabel(tr("Max"), page));
  auto* filter = Named(new QComboBox(page), "cbbPNGFilter");
  filter->addItems({tr("None"), tr("Sub"), tr("Paeth")});
  auto* interlaced = Named(new QCheckBox(tr("Interlaced"), page), "cbPNGInterlaced");
  shpPNGBckCol = Named(new ColorSwatch(page), "shpPNGBckCol");
  grid->addWidget(new QLabel(tr("Number of colours"), page), 0, 0);
  grid->addWidget(colors, 0, 1);
  grid->addWidget(new QLabel(tr("Compression"), page), 1, 0);
  grid->addWidget(compression, 1, 1);
  grid->addLayout(scale, 2, 1);
  grid->addWidget(new QLabel(tr("Filter"), page), 3, 0);
  grid->addWidget(filter, 3, 1);
  grid->addWidget(interlaced, 4, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Background colour"), page), 5, 0);
  grid->addWidget(shpPNGBckCol, 5, 1, Qt::AlignLeft);
  grid->setRowStretch(6, 1);
  connect(compression, &QSlider::valueChanged, this, &TfmConfigFormat::seJpegQualityChange);
  connect(shpPNGBckCol, &ColorSwatch::clicked, this, &TfmConfigFormat::shpPNGBckColMouseUp);
  auto bag = &TProcessor::PNGSettings;
  rows_.push_back({bag, "ColorBit",
                   [colors](TEffParams& b) {
                     // Together with the read below, this keeps a depth the list lacks: a stored 4
                     // selects nothing, so OK does not touch the key.
                     if (colors->currentIndex() >= 0)
                       b.SetInt("ColorBit", colors->currentData().toInt());
                   },
                   [colors](const TEffParams& b) {
                     colors->setCurrentIndex(IndexOfBits(colors, b.GetInt("ColorBit", 24)));
                   }});
  rows_.push_back(
      {bag, "Compression",
       [compression](TEffParams& b) { b.SetInt("Compression", compression->value()); },
       [compression](const TEffParams& b) { compression->setValue(b.GetInt("Compression", 7)); }});
  rows_.push_back({bag, "Filter",
                   [filter](TEffParams& b) { b.SetInt("Filter", filter->currentIndex()); },
                   [filter](const TEffParams& b) {
                     // The position is what gets stored, so None, Sub and Paeth stand for 0, 1 and
                     // 2 and must keep that order.
                     const int index = b.GetInt("Filter", 0);
                     filter->setCurrentIndex(index >= 0 && index < filter->count() ? index : -1);
                   }});
  rows_.push_back(
      {bag, "Interlaced",
       [interlaced](TEffParams& b) { b.SetBool("Interlaced", interlaced->isChecked()); },
       [interlaced](const TEffParams& b) {
         interlaced->setChecked(b.GetBool("Interlaced", false));
       }});
  rows_.push_back(
      {bag, "BckCol",
       [this](TEffParams& b) { b.SetInt("BckCol", static_cast<int>(shpPNGBckCol->Color())); },
       [this](const TEffParams& b) {
         shpPNGBckCol->SetColor(static_cast<ColorRef>(b.GetInt("BckCol", 16777215)));
       }});
  return page;
}

// The settings are loaded once per dialog object. Showing the same object again keeps what its
// controls hold and does not read the bags anew.
void TfmConfigFormat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TfmConfigFormat::FormShow() {
  // Without a Processor the controls keep the state they were built with. Otherwise the rows run
  // in sorted order, and the handlers connected to the controls run along with them.
  if (!Processor) return;
  for (const FormatRow& row : rows_) row.read((*Processor).*row.bag);
}

// Each row writes its own key into its bag, in the order set by the constructor's sort. Without a
// Processor nothing is stored, but the dialog is still accepted.
void TfmConfigFormat::Button1Click() {
  if (Processor)
    for (const FormatRow& row : rows_) row.write((*Processor).*row.bag);
  accept();
}

// The two quality handlers call each other through their signals, but this ends at once: setting a
// value that is already there emits nothing, and both controls cover the same range.
void TfmConfigFormat::tbJPEGQualityChange() { seJpegQuality->setValue(tbJPEGQuality->value()); }

// Also connected to the JPEG smoothing box and to the TIF quality and PNG compression sliders. It
// does not look at the sender, so for those it sets the JPEG slider to the value it already has.
void TfmConfigFormat::seJpegQualityChange() { tbJPEGQuality->setValue(seJpegQuality->value()); }

void TfmConfigFormat::shpPNGBckColMouseUp() {
  // Starts from the current colour of the swatch. Cancelling the colour dialog returns an invalid
  // colour, and the swatch then stays as it is; a chosen one reaches the PNG bag only through OK.
  const QColor color = QColorDialog::getColor(ColorSwatch::ToQColor(shpPNGBckCol->Color()), this);
  if (color.isValid()) shpPNGBckCol->SetColor(ColorSwatch::FromQColor(color));
}

}  // namespace pictavo
