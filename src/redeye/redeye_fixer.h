// SPDX-License-Identifier: GPL-3.0-or-later
// The red-eye fixer: an ordinary window that walks through a list of
// pictures, removes red eyes inside an ellipse drawn with the mouse, undoes
// steps and saves a picture over the file it came from.
#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

#include "imaging/image_file.h"
#include "widgets/help.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;

namespace pictavo {

class DontAskAgain;
class ImageNavigator;
class ImageViewer;

// The don't-ask-again confirmation about saving changes before moving on.
inline constexpr int kAskSaveRedEye = 4;
// Undo steps kept per picture.
inline constexpr int kRedEyeUndoLimit = 10;

class TfmRedEyeFixer : public QWidget {
  Q_OBJECT

 public:
  // A window of its own (not modal); closed by its title bar it is deleted.
  explicit TfmRedEyeFixer(DontAskAgain& confirmations, QWidget* parent = nullptr);
  ~TfmRedEyeFixer() override;

  // The pictures to work through, in the order given; call before showing.
  void SetFileList(const QStringList& files);
  // How a save replaces a file: with `keepOriginals` the original goes to
  // the trash first and the save is entered in the run journal under the
  // box `journalBox` (so that the box's "Undo last run" takes it back), as
  // a run's output is; without, the file is replaced for good.
  void SetKeepOriginals(bool keepOriginals, const QString& journalBox);
  // Shows FileList[FileIndex]: the label, the path, an empty undo stack, the
  // picture centred at the zoom already set. A file that cannot be read
  // shows why in place of the picture.
  void LoadImage(const QString& fileName);
  // Whether the shown picture has changes that can be undone.
  bool HasChanges() const;

  QStringList FileList;
  int FileIndex = 0;

  ImageViewer* imgView = nullptr;
  ImageNavigator* imgNav = nullptr;
  QToolBar* tbEdit = nullptr;
  QToolBar* tbFiles = nullptr;
  QToolButton* TBXItem3 = nullptr;  // zoom out
  QToolButton* TBXItem4 = nullptr;  // zoom in
  QComboBox* cbZoom = nullptr;
  QToolButton* btnUndo = nullptr;
  QToolButton* btnRemoveRedEye = nullptr;
  QToolButton* btnSave = nullptr;
  QLabel* lblImageCount = nullptr;
  QLabel* TBXLabelItem2 = nullptr;
  QLineEdit* txtImgFile = nullptr;
  QToolButton* btnPrev = nullptr;
  QToolButton* btnNext = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // help
  QPushButton* BitBtn4 = nullptr;  // close
  QTimer* Timer1 = nullptr;

  void FormShow();
  void Timer1Timer();
  void btnRemoveRedEyeClick();
  void btnUndoClick();
  void btnSaveClick();
  void btnNextClick();
  void btnPrevClick();
  void TBXItem3Click();
  void TBXItem4Click();
  void cbZoomChange();
  void BitBtn4Click();
  void BitBtn1Click();

 signals:
  // The help button asks for a help topic; the opener shows it.
  void helpRequested(int topic);

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing by any way (the close button, the title bar, Escape) first
  // asks about unsaved changes: Yes saves, No drops them, Cancel stays.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolbars();
  void BuildSidePane(QWidget* pane);
  // Writes the shown picture over its file; false (after telling the
  // person why) when that failed and the file is as it was.
  bool SaveShown();
  // For a file whose format we only read (a camera RAW, HEIC): says so and
  // offers to write the shown picture as a JPEG file beside it instead;
  // false when declined or that failed.
  bool SaveBesideAsJpeg(const QString& fileName);
  // Writes the shown picture to `fileName` (its original, if any, to the
  // trash first); false after telling the person why it failed.
  bool WriteShown(const QString& fileName);
  // Next (+1) or previous (-1), offering to save changes first.
  void MoveBy(int step);
  QString ChangesQuestion() const;
  void ShowError(const QString& message);

  DontAskAgain& confirmations_;
  ImageFileInfo sourceInfo_;  // what the reader learned, for the writer's metadata
  bool shown_ = false;
  bool keepOriginals_ = false;
  std::string journalBox_;
};

}  // namespace pictavo
