// SPDX-License-Identifier: GPL-3.0-or-later
// The processor editor: the modal window in which a person composes one
// processor (which procedures run, in which order, with which parameters,
// and where the results go).
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "editor/page_rows.h"
#include "engine/image_proc.h"
#include "imaging/colors.h"
#include "imaging/image.h"
#include "widgets/help.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace pictavo {

class TProcessor;
class PictureView;
class PlacementView;
class TfmProcPreview;
struct TextObject;

// The editor's modes, kept in its Tag.
enum EditorMode : int {
  kEditCustomBox = 0,  // a custom box: the whole editor
  kOneRun = 1,         // one run over dropped files (the quick box's custom button)
  kEditFixedBox = 2,   // the output settings of a fixed box
};

// The help topics of the editor's help button.
inline constexpr int kHelpProcessor = kHelpBoxEditor;
inline constexpr int kHelpFixedBox = kHelpBoxSettings;

// The picture of the large preview button and of the drop hint.
QIcon MagnifierIcon();

// Client widths of the editor with the preview panel closed and open. The
// effect pages hold the watermark's 400-pixel and the text's 396-pixel
// placement views beside the procedure list: the positions worked out on
// them are those of a 400-pixel picture.
inline constexpr int kEditorWidth = 620;
inline constexpr int kEditorWidthWithPreview = kEditorWidth + 173;

class TfmProcessor : public QDialog {
  Q_OBJECT

 public:
  explicit TfmProcessor(QWidget* parent = nullptr);
  ~TfmProcessor() override;

  // The mode (EditorMode); set before the window is shown.
  int Tag = kEditCustomBox;
  // The processor being edited: the window's own unless a caller puts
  // another in its place (and puts the own one back before freeing it).
  TProcessor* Processor = nullptr;
  // The sample pictures (mode 1: the dropped files).
  QStringList PreviewFiles;
  int PreviewIndex = 0;
  // The window's own processor, for a caller to put back.
  TProcessor* OwnProcessor() const { return ownProcessor_.get(); }

  // The font of the Text page: name, colour and height in pixels (positive
  // the cell height, negative the character height).
  struct TextFontState {
    QString name = QStringLiteral("Tahoma");
    ColorRef color = 0;
    int height = -13;  // 10 points at 96 dots per inch
  } TextFont;
  // The text box of the Text page: its alignment (TextAlignment) and place.
  struct TextBoxState {
    int alignment = 2;
    QRect rect{0, 0, 300, 30};
  } TextBox;

  void FormShow();
  void FillProcList();
  void LoadFromProcessor();
  void SaveToProcessor();
  // The effect page whose caption is `caption` (the last when several are),
  // or nullptr.
  QWidget* FindProcPage(const QString& caption) const;
  void SetProcPageEnabled(const QString& nameOrCaption, bool enabled);
  // Pops up its own message when the pattern holds an unknown identifier.
  bool CheckRenamePattern(const QString& pattern);

  // Handlers.
  void btnOKClick();
  void Button2Click();
  void BitBtn1Click();
  void lstProcsChange(QListWidgetItem* item);
  void btnPriorityUpClick();
  void btnPriorityDownClick();
  void tmrControlStatusTimer();
  void btnresetclick(QWidget* page);
  void cbbResizeResPresetSelect(int index);
  void SpeedButton1Click();
  // Shows the output name of the first sample as the General page stands.
  void UpdateRenameSample();
  void Button5Click();
  void btnConfigureClick();

  // Preview (preview_panel.cpp). The samples become `files` and the first
  // is previewed (once the window shows, when it is not shown yet).
  void SetPreviewFiles(const QStringList& files);
  // Runs the processor as the controls stand on sample `index` into
  // PreviewFileName and shows the sample and the result.
  void UpdatePreview(int index);
  void ShowLargePreview();
  // "Preview.jpg" in the temporary folder of the data folder.
  static QString PreviewFileName();
  // Widens the window to show the preview panel, or narrows it.
  void SetClientWidth(int width);
  void btnPreviewClick();
  void btnUpdatePreviewClick();
  void btnLargePreviewClick();
  void btnPrevClick(int tag);
  void SpeedButton4Click();
  void WMDropFiles(const QStringList& paths);

  // Placement previews (placement_previews.cpp).
  void PlaceWatermark();
  void PlaceText();
  void RefreshTextObject();
  void RefreshShadowSample();
  void txtImageFileChange();
  void cbImgShadowClick();
  void tbImgOpacityChange();
  void cbbImgPosChange();
  void ImgEnImageLayerNotify();
  void cbbTextPosChange();
  void ImgEnTextObjectMoveResize(QPoint delta);
  void ImgEnTextVectorialChanged();
  void cbUseShadowClick();
  // Gives the text box the size that holds every line of its text.
  void FitTextBox();
  PlacementView* ImgEnImage = nullptr;
  PlacementView* ImgEnText = nullptr;
  QLabel* lblTextFit = nullptr;  // says when the text box cuts lines off
  QPushButton* btnFitTextBox = nullptr;
  PictureView* ImgEnShadow = nullptr;

  // Presets (presets.cpp).
  void btnSavePresetClick();
  void btnLoadPresetClick();

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* tabProcessor = nullptr;
  QStackedWidget* PageProcessor = nullptr;
  QListWidget* lstProcs = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* btnPriorityUp = nullptr;
  QPushButton* btnPriorityDown = nullptr;
  QPushButton* btnLoadPreset = nullptr;
  QPushButton* btnSavePreset = nullptr;
  QTimer* tmrControlStatus = nullptr;

  // Preview panel.
  QToolButton* btnPreview = nullptr;
  QWidget* TabControl1 = nullptr;
  PictureView* ImgSrc = nullptr;
  PictureView* imgResult = nullptr;
  QPushButton* btnUpdatePreview = nullptr;
  QToolButton* btnLargePreview = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QLineEdit* txtFileName = nullptr;
  QPushButton* btnPrev = nullptr;
  QLineEdit* txtImgFilePos = nullptr;
  QPushButton* btnNext = nullptr;
  QLabel* Image18 = nullptr;
  QLabel* Label22 = nullptr;
  TfmProcPreview* fmProcPreview = nullptr;

  // General page.
  QCheckBox* cbCreateBox = nullptr;
  QLabel* lblDesc = nullptr;
  QLineEdit* txtDescription = nullptr;
  QCheckBox* cbAskOverwrite = nullptr;
  QRadioButton* rbFolderOrigin = nullptr;
  QLineEdit* txtOutSubFolder = nullptr;
  QLabel* lblOutSubFolderNote = nullptr;  // what is wrong with the sub-folder
  QRadioButton* rbFolderSpecific = nullptr;
  QLineEdit* txtOutputFolder = nullptr;
  QLabel* lblOutputFolderNote = nullptr;  // what is wrong with the specific folder
  QPushButton* btnBrowseFolder = nullptr;
  QComboBox* cbbOutFormat = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QRadioButton* rboutcopy = nullptr;
  QRadioButton* rbOutRename = nullptr;
  QCheckBox* cbRename = nullptr;
  QLineEdit* txtRename = nullptr;
  QCheckBox* cbKeepDate = nullptr;
  QLabel* lblRenameSample = nullptr;  // the name the first sample would get
  QCheckBox* cbStripGPS = nullptr;
  QCheckBox* cbStripMetadata = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The row of an effect in the effect table, which is also its page's.
  static int EffectIndex(std::string_view name);
  void BuildWindow();
  QWidget* BuildGeneralPage();
  void BuildEffectPages();
  QWidget* BuildPreviewPanel();
  void BuildPlacementPreviews();
  void PreviewPanelStatus();
  // One builder per effect page; each fills the page and its table.
  QWidget* BuildRotatePage(PageTable& table);
  QWidget* BuildBCPage(PageTable& table);
  QWidget* BuildColorPage(PageTable& table);
  QWidget* BuildTextPage(PageTable& table);
  QWidget* BuildWaterMarkPage(PageTable& table);
  QWidget* BuildResizePage(PageTable& table);
  QWidget* BuildCanvasPage(PageTable& table);
  QWidget* BuildCropPage(PageTable& table);
  QWidget* BuildShadowPage(PageTable& table);
  QWidget* BuildFilterPage(PageTable& table);
  void LoadGeneralPage();
  void SaveGeneralPage();
  bool CheckGeneralPage();
  void ShowGeneralPage();
  // Notes under the folder fields on what the checks at OK would refuse.
  void ShowFolderNotes();
  // The Use box (Tag 999) of an effect page.
  QCheckBox* UseBox(QWidget* page) const;
  void ShowTextAlignment();
  void ShowTextFit(const TextObject& object);
  void ChooseSwatchColor(ColorSwatch* swatch);
  void ChooseTextFont();
  int SelectedIndex() const;
  void MoveSelected(int step);

  std::unique_ptr<TProcessor> ownProcessor_;
  // The pages of PageProcessor and their tables, in effect-table order.
  std::array<QWidget*, TImageProcs::kCount> pages_{};
  std::array<QString, TImageProcs::kCount> pageCaptions_;
  std::array<PageTable, TImageProcs::kCount> pageTables_;
  QPlainTextEdit* txtText_ = nullptr;
  bool shown_ = false;
  bool previewPending_ = false;    // samples given before the window showed
  Image watermark_;                // the watermark picture as loaded, without shadow
  Image dropShadowSample_;         // the Shadow page's sample picture (imgDropShadow)
  QSize textFitSize_;              // the box that holds the whole text; invalid for no text
  QWidget* textFitBar_ = nullptr;  // lblTextFit and btnFitTextBox across the text's view
};

}  // namespace pictavo
