// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the strip with the menu, the column of boxes and the
// handlers that turn drops into runs.
#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/box_kinds.h"
#include "shell/box_manager.h"
#include "shell/show_error.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

namespace pictavo {

class BoxColumn;
class ClickLabel;
class DontAskAgain;
class ErrorList;
class Tfmtrackbar;
class TPicBoxWindow;
class TProcessor;
class TSettings;
class ThinProgressBar;
class DesktopNotifier;
struct RunSummary;
struct UndoPlan;

class TfmMain : public QWidget {
  Q_OBJECT

 public:
  // Starts a run; the program's own starts TProcessorThread, tests may
  // watch the calls.
  using RunStarter = std::function<void(
      const std::string& processorFile, std::vector<std::string> files,
      std::unique_ptr<TProcessor> processor, ThinProgressBar* bar, ErrorList* errors)>;

  TfmMain(TSettings& settings, DontAskAgain& confirmations, QWidget* parent = nullptr);
  ~TfmMain() override;

  void SetErrorWindow(TfmShowError* window) { fmShowError_ = window; }
  TfmShowError* ErrorWindow() const { return fmShowError_; }
  void SetRunStarter(RunStarter starter) { startRun_ = std::move(starter); }

  // --- Start-up and settings (main_window.cpp)
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  void SelectOpacity(int percent);
  void SetTransparency(int tenths);
  void AutoSizeWindow();
  int LastBoxBottom() const;
  void tmrResizeTimer();

  // --- The column of boxes (main_window_boxes.cpp)
  TPicBoxWindow* CreateBoxWindow(const QString& name, int kind);
  void LoadBoxWindows();
  void SaveBoxWindows();
  void ArrangeBoxes();
  int NextBoxPos() const;
  void Remove1Click(TPicBoxWindow* box);
  // File menu "Clear boxes": asks first; the quick box stays.
  void TBXItem13Click();
  void BoxResizeMouseUp(TPicBoxWindow* box, Qt::MouseButton button);
  // The box windows of the column, the quick box included, by name.
  TPicBoxWindow* FindBoxWindow(const QString& name) const;

  // --- Boxes through the processor editor (main_window_editor.cpp)
  // A new box of `kind` composed in the editor; with `processor` (the quick
  // box's custom run) a custom box of that processor without asking.
  // Returns the new box, or null when the editor was cancelled.
  TPicBoxWindow* NewBox(int kind, const TProcessor* processor = nullptr);
  void EditBoxSettings(TPicBoxWindow* box);
  void Resizeboxclick();
  void RGBBoxClick();
  void HSBoxClick();
  void BCBoxClick();
  void advanceboxclick();
  void Setting1Click();
  void btnSettingClick(QWidget* image);
  // The quick box's custom button: one run of a processor composed now.
  void CustomRun(TPicBoxWindow* quickBox, const QStringList& files);
  // The quick box's red-eye button: a new fixer window with the files
  // (main_window_redeye.cpp).
  void OpenRedEyeFixer(const QStringList& files);

  // --- Drops (main_window_dispatch.cpp)
  // The drop handler of the Resize, Color balance, HSL, Brightness/Contrast
  // and custom boxes (BoxResizeReceiveFiles and its siblings): one routine
  // led by the kind's row.
  void BoxReceiveFiles(const BoxKind& kind, TPicBoxWindow* box, const QStringList& files);
  void BoxQuickProcessorReceiveFiles(TPicBoxWindow* box, const QStringList& files);
  // The quick box's button kQuickButtons[index] takes `files`.
  void QuickButtonReceiveFiles(TPicBoxWindow* box, int index, const QStringList& files);
  // A drop on a box or on a quick box button: its folders searched
  // (TakeDrop), then the handler above.
  void DropOnBox(const BoxKind& kind, TPicBoxWindow* box, const QStringList& files);
  void DropOnQuickButton(TPicBoxWindow* box, int index, const QStringList& files);
  // A drop's files go to `run`; with "Search dropped folders" on, dropped
  // folders are first replaced by their pictures, listed off this thread
  // while a bar over `bar` shows the search (a click on it stops it).
  void TakeDrop(TPicBoxWindow* box, QWidget* bar, const QStringList& files,
                std::function<void(const QStringList&)> run);
  void ProgAdvanceBoxClick(QWidget* bar);
  void ProgRotateLeftClick(QWidget* bar);
  void tmrTimerTimer();
  void Showerrorclick(QWidget* marker);
  bool ForceForegroundWindow();

  // --- Files handed over from the command line (main_window_open.cpp)
  // One thing that can take files: a box, an operation of the quick box, the
  // red-eye fixer.
  struct DropChoice {
    QString name;     // the box's name or the quick box button's name
    QString caption;  // as the menu shows it
    QString english;  // the caption in English, as scripts name it
    std::function<void(const QStringList& files)> run;  // as a drop on it
  };
  std::vector<DropChoice> DropChoices();
  // `pictavo FILE...`: the strip comes into view and asks with the menu
  // "Process N pictures with" at the pointer; with `box` that one runs at
  // once. Returns "" when the files were taken, else why not.
  QString OpenFiles(const QStringList& files, const QString& box);
  QMenu* mnuProcessWith = nullptr;
  // A box's caption as the menu and the notifications name it: its kind's,
  // or a custom box's description; `english` receives it in English.
  QString BoxCaption(TPicBoxWindow* box, QString* english = nullptr);

  // --- The end of runs (main_window_runs.cpp)
  // In the user-interface thread when a run has ended.
  void RunFinished(const RunSummary& summary);
  // Opens the folder the box's last run wrote into in the file manager.
  void OpenOutputFolder(const QString& box);
  // The strip is hidden, slid out or not under the pointer.
  bool OutOfSight() const;
  // Runs that take at least this long are told of by a notification when
  // they end out of sight.
  std::chrono::milliseconds NotifyAfter{10000};

  // --- The strip: caption, grips, moving, auto-hide, tray (main_window_strip.cpp)
  // Pointer positions are global screen coordinates.
  void imgWinCaptionMouseDown(Qt::MouseButton button, QPoint pointer);
  void imgWinCaptionMouseMove(QPoint pointer);
  void imgWinCaptionMouseUp();
  void shpBottomMouseDown(Qt::MouseButton button, QPoint pointer);
  void shpBottomMouseMove(QPoint pointer);
  void shpUpMouseMove(QPoint pointer);
  void tmrHideTimer();
  void actShowExecute();
  void actCloseExecute();
  void actAlwaysOnTopExecute();
  void mnuAutoHideClick();
  void actAutoSizeExecute();
  void btnMinClick();
  void btnCloseClick();
  // The width of the whole screen (not the work area) the window is on.
  int ScreenWidth() const;
  // True while the slide out is under way.
  bool Sliding() const;
  // The window's left edge as the program placed it: slid out, that is
  // -width or the screen width even where the window manager keeps part of
  // the window on screen.
  int Left() const;

  // --- Menus, appearance, notices, help (main_window_appearance.cpp)
  void SetSkinCLick(QAction* item);
  void SelectSkin(const QString& name);
  QString GetSkinName() const;
  void actHintExecute();
  void tmrWelcomeTimer();
  // Runs `form` modally; its result.
  int ShowModalForm(QDialog& form);
  void TBXItem3Click();   // help
  void TBXItem32Click();  // home page
  void Label1Click();     // the link at the bottom
  void TBXItem18Click();  // about
  void mnuRunStartupClick();
  // Takes back every answer given with "Do not ask me again".
  void ResetAnswersClick();

  // --- The language menu (main_window_language.cpp)
  // Stores the chosen "Language"; the program speaks it from its next start.
  void mnuLanguageClick(QAction* item);

  // --- Values of the adjustment boxes (main_window_values.cpp)
  void Showtrackbarclick(QWidget* label);
  void lblSizePresetClick(QWidget* label);
  void PresetSizeClick(QAction* item);
  void UseDesktopResolution1Click();

  TBoxManager* BoxManager = nullptr;
  BoxColumn* Column = nullptr;
  TPicBoxWindow* BoxQuickProcessor = nullptr;
  Tfmtrackbar* fmtrackbar = nullptr;
  QMenuBar* MenuBar = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuHelp = nullptr;
  QMenu* itmSkin = nullptr;
  QMenu* mnuOpacity = nullptr;
  QMenu* mnuTray = nullptr;
  QToolBar* tbBoxes = nullptr;
  QWidget* pnlTop = nullptr;
  QLabel* imgWinCaption = nullptr;
  ClickLabel* btnMin = nullptr;
  ClickLabel* btnClose = nullptr;
  ClickLabel* btnMin2 = nullptr;
  ClickLabel* btnClose2 = nullptr;
  QWidget* Image11 = nullptr;    // the top grip
  QWidget* Image12 = nullptr;    // the bottom grip
  ClickLabel* Label1 = nullptr;  // the link at the bottom
  QSystemTrayIcon* trayIcon = nullptr;
  QAction* actShow = nullptr;
  QAction* actClose = nullptr;
  QAction* mnuAlwaysonTop = nullptr;
  QAction* mnuAlwaysOnTop2 = nullptr;
  QAction* mnuAutoHide = nullptr;
  QAction* mnuAutoHide2 = nullptr;
  QAction* actSearchFolders = nullptr;  // "Search dropped folders"
  QAction* actResetAnswers = nullptr;
  QAction* actHelp = nullptr;
  QAction* actHomePage = nullptr;
  QAction* actAbout = nullptr;
  QTimer* tmrHide = nullptr;
  QTimer* tmrWelcome = nullptr;
  QMenu* mnuLanguage = nullptr;  // one check item per value of "Language"
  QMenu* BoxPopup = nullptr;
  QMenu* QuickPopup = nullptr;  // the quick box's: "Undo last run", "Open output folder"
  QMenu* mnuNewBox = nullptr;
  QAction* actCustomBox = nullptr;
  QAction* actResizeBox = nullptr;
  QAction* actBCBox = nullptr;
  QAction* actRGBBox = nullptr;
  QAction* actHSLBox = nullptr;
  QMenu* popSize = nullptr;
  QAction* actClearBoxes = nullptr;
  QAction* actExit = nullptr;
  QAction* actHint = nullptr;
  QAction* actAutoSize = nullptr;
  QAction* mnuRunStartup = nullptr;
  QAction* Setting1 = nullptr;
  QAction* Remove1 = nullptr;
  QTimer* tmrTimer = nullptr;
  QTimer* tmrResize = nullptr;
  QWidget* pnlBottom = nullptr;

  // Whether the desktop has a notification area; the program's own asks
  // the system, tests may say.
  std::function<bool()> TrayAvailable;

  bool AlwaysOnTop = true;
  bool AutoHide = true;
  bool Shown = false;
  bool Dragging = false;

 signals:
  // After every arrangement of the column.
  void arranged();
  // The window has closed: the program ends.
  void closed();
  // The window is on screen at its place, once after start.
  void ready();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void BarClicked();

 private:
  void BuildWindow();
  void BuildLanguageMenu();
  void BuildNewBoxMenu();
  void BuildStrip();
  void BuildTray();
  void BuildViewMenu();
  void BuildHelpMenu();
  // "Open output folder" in the boxes' pop-up menus.
  void BuildOutputFolderItems();
  // Steps 2 to 4 of the 200 ms tick: auto-hide, hover twins, menu checks.
  void StripTick(QPoint pointer);
  bool StripEvent(QObject* watched, QEvent* event);
  void SlideStep();
  // Shows the window (when hidden) at `place`, activated or not.
  void ShowAt(QPoint place, bool activate);
  QRect ScreenRect() const;
  FaceHandlers Handlers();
  // Takes the box out of the column and frees it; runs on it go on.
  void RetireBox(TPicBoxWindow* box);
  // Removes the boxes from the box file and the column, then saves the layout.
  void RemoveBoxWindows(const std::vector<TPicBoxWindow*>& boxes);
  void OpenBoxPopup(TPicBoxWindow* box, const QPoint& globalPos);
  // Takes back the box's last run after a question listing what it does.
  void UndoLastRunClick(TPicBoxWindow* box);
  void AskToUndo(std::unique_ptr<UndoPlan> plan);
  // `work` in a thread of its own, then `done` in this window's thread.
  void RunUndoWork(std::function<void()> work, std::function<void()> done);
  // Waits for an undo under way (when the window goes).
  void WaitForUndo();
  // A run journaled under the box's name, so that it can be undone.
  void StartRun(const QString& processorFile, const QStringList& files,
                std::unique_ptr<TProcessor> processor, ThinProgressBar* bar, ErrorList* errors,
                const QString& journalBox);
  void ReportError(const QString& message);
  void ReportGeometry();
  // Once the window system has mapped the window, moves it to the place it
  // was shown at again (see the definition), then reports READY to the
  // end-to-end hook the first time.
  void SettleWhenMapped();
  QRect WorkArea() const;

  TSettings& settings_;
  DontAskAgain& confirmations_;
  QPointer<TfmShowError> fmShowError_;
  RunStarter startRun_;
  std::string runJournalBox_;                  // the box of the run being started
  QString theme_ = QStringLiteral("Default");  // the current theme's own name
  enum class Drag { None, Move, Resize };
  Drag drag_ = Drag::None;
  QPoint dragPointer_;
  QRect dragStart_;
  QTimer* tmrSlide_ = nullptr;
  std::vector<int> slideSteps_;
  // The left edge the slide ended at, while the window is slid out.
  std::optional<int> slidLeft_;
  QPointer<TPicBoxWindow> popupBox_;
  QPointer<TPicBoxWindow> presetBox_;
  QPointer<QThread> undoThread_;  // planning or carrying out an undo
  bool readyReported_ = false;
  std::optional<QPoint> placeToSettle_;  // the place the window was last shown at
  bool formShown_ = false;               // the settings are applied at the first show only
  bool destroyed_ = false;
  QHash<QString, QString> lastOutputFolder_;  // box name -> where its last run wrote
  DesktopNotifier* notifier_ = nullptr;
};

}  // namespace pictavo
