// SPDX-License-Identifier: GPL-3.0-or-later
// The format dialog: the writer settings of each output format, edited
// straight in the editor's processor when the user presses OK.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "effects/eff_params.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace pictavo {

class ColorSwatch;
class TProcessor;

class TfmConfigFormat : public QDialog {
  Q_OBJECT

 public:
  explicit TfmConfigFormat(QWidget* parent = nullptr);

  // The editor's processor; not owned.
  TProcessor* Processor = nullptr;

  void FormShow();
  void Button1Click();
  void tbJPEGQualityChange();
  void seJpegQualityChange();
  void shpPNGBckColMouseUp();

  QTabWidget* PageFormat = nullptr;
  QSlider* tbJPEGQuality = nullptr;
  QSpinBox* seJpegQuality = nullptr;
  ColorSwatch* shpPNGBckCol = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // One key of one settings bag and how its control reads and writes it.
  struct FormatRow {
    TEffParams TProcessor::*bag;
    const char* key;
    std::function<void(TEffParams&)> write;
    std::function<void(const TEffParams&)> read;
  };

  QWidget* BuildJpegPage();
  QWidget* BuildGifPage();
  QWidget* BuildBmpPage();
  QWidget* BuildTifPage();
  QWidget* BuildPngPage();
  QWidget* BuildPcxPage();
  QWidget* BuildWebpPage();
  QWidget* BuildAvifPage();
  QWidget* BuildJxlPage();
  // The largest file size of a format whose writer searches the quality
  // ("TargetKB", 0 none): its spin box and its row, written only when set
  // or already stored so that files without it stay as they are.
  QSpinBox* TargetSizeBox(QWidget* page, TEffParams TProcessor::*bag, const char* name);
  void AddIntRow(QFormLayout* form, const QString& label, QSpinBox* box,
                 TEffParams TProcessor::*bag, const char* key, int def);
  // The BMP and PCX pages are alike: colours and compression of `bag`.
  QWidget* BuildPalettePage(TEffParams TProcessor::*bag, const char* colorsName,
                            const char* compressionName);

  std::vector<FormatRow> rows_;  // in writing order
  bool shown_ = false;
};

}  // namespace pictavo
