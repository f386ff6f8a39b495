// SPDX-License-Identifier: GPL-3.0-or-later
// The General page of the processor editor: description and output rules,
// their loading, saving and checks.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/config_format.h"
#include "editor/key_filter.h"
#include "editor/last_folder.h"
#include "editor/processor_editor.h"
#include "editor/rename_pattern.h"
#include "engine/output_formats.h"
#include "engine/output_naming.h"
#include "engine/processor.h"
#include "platform/error.h"

namespace pictavo {

namespace {

// Builds the controls for description, output folder, format, renaming and metadata, and moves
// their values between the widgets and the TProcessor that Processor refers to. BuildGeneralPage()
// has to run first, as loading, saving and checking use the widgets it creates. Loading fills the
// controls, whose change signals refresh the folder notes and the sample name. Saving copies the
// controls back without checking them, so a caller that wants only valid values runs
// CheckGeneralPage() before it. The marker below records in OutFolder that the source folder is
// chosen, with the sub-folder text after it.
constexpr QLatin1String kSrcFolder("<SrcFolder>");

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

QWidget* TfmProcessor::BuildGeneralPage() {
  // The page is created without a parent, so whoever receives it must put it in a widget tree or
  // delete it.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  cbCreateBox = Named(new QCheckBox(tr("Create a new processing box for this processing"), page),
                      "cbCreateBox");
  QFont bold = cbCreateBox->font();
  bold.setBold(true);
  cbCreateBox->setFont(bold);
  cbCreateBox->setStyleSheet(QStringLiteral("color: blue"));
  layout->addWidget(cbCreateBox);
  auto* descRow = new QHBoxLayout;
  lblDesc = Named(new QLabel(tr("&Description"), page), "lblDesc");
  txtDescription = Named(new QLineEdit(page), "txtDescription");
  lblDesc->setBuddy(txtDescription);
  descRow->addWidget(lblDesc);
  descRow->addWidget(txtDescription, 1);
  layout->addLayout(descRow);
  cbAskOverwrite =
      Named(new QCheckBox(tr("Prompt before over&writing files"), page), "cbAskOverwrite");
  cbAskOverwrite->setChecked(true);
  layout->addWidget(cbAskOverwrite);

  auto* GroupBox1 = Named(new QGroupBox(tr(" Output "), page), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  rbFolderOrigin = Named(new QRadioButton(tr("&Source folder"), GroupBox1), "rbFolderOrigin");
  rbFolderOrigin->setChecked(true);
  auto* Label20 = Named(new QLabel(tr("Su&b-folder"), GroupBox1), "Label20");
  txtOutSubFolder = Named(new QLineEdit(GroupBox1), "txtOutSubFolder");
  // What is wrong with a folder field shows under it, as it is typed.
  const auto note = [GroupBox1](const char* name) {
    auto* label = Named(new QLabel(GroupBox1), name);
    label->setWordWrap(true);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    label->setPalette(red);
    label->hide();
    return label;
  };
  Label20->setBuddy(txtOutSubFolder);
  lblOutSubFolderNote = note("lblOutSubFolderNote");
  grid->addWidget(rbFolderOrigin, 0, 0);
  grid->addWidget(Label20, 0, 1, Qt::AlignRight);
  grid->addWidget(txtOutSubFolder, 0, 2, 1, 2);
  grid->addWidget(lblOutSubFolderNote, 1, 2, 1, 2);
  rbFolderSpecific = Named(new QRadioButton(tr("Specific &folder"), GroupBox1), "rbFolderSpecific");
  txtOutputFolder = Named(new QLineEdit(GroupBox1), "txtOutputFolder");
  btnBrowseFolder = Named(new QPushButton(tr("B&rowse"), GroupBox1), "btnBrowseFolder");
  lblOutputFolderNote = note("lblOutputFolderNote");
  grid->addWidget(rbFolderSpecific, 2, 0);
  grid->addWidget(txtOutputFolder, 2, 1, 1, 2);
  grid->addWidget(btnBrowseFolder, 2, 3);
  grid->addWidget(lblOutputFolderNote, 3, 1, 1, 2);
  auto* Label1 = Named(new QLabel(tr("Output for&mat"), GroupBox1), "Label1");
  cbbOutFormat = Named(new QComboBox(GroupBox1), "cbbOutFormat");
  // Items are added in the order of OutFormats, and the item index is what SaveGeneralPage()
  // stores as SaveFormat. Sorting or filtering this list would change the meaning of the stored
  // numbers.
  for (const TOutFormat& format : OutFormats)
    cbbOutFormat->addItem(QString::fromUtf8(format.Caption));
  cbbOutFormat->setCurrentIndex(0);
  Label1->setBuddy(cbbOutFormat);
  BitBtn2 = Named(new QPushButton(tr("Config&ure"), GroupBox1), "BitBtn2");
  grid->addWidget(Label1, 4, 0);
  grid->addWidget(cbbOutFormat, 4, 1, 1, 2);
  grid->addWidget(BitBtn2, 4, 3);
  // Radio buttons with the same parent exclude each other, so Copy and Rename get a panel of their
  // own. Placed directly in GroupBox1, choosing one would uncheck the folder choice above.
  auto* Panel2 = Named(new QWidget(GroupBox1), "Panel2");
  auto* panelRow = new QHBoxLayout(Panel2);
  panelRow->setContentsMargins(0, 0, 0, 0);
  auto* Label28 = Named(new QLabel(tr("Operation"), Panel2), "Label28");
  rboutcopy = Named(new QRadioButton(tr("Copy"), Panel2), "rboutcopy");
  rboutcopy->setChecked(true);
  rbOutRename = Named(new QRadioButton(tr("Rename"), Panel2), "rbOutRename");
  panelRow->addWidget(Label28);
  panelRow->addWidget(rboutcopy);
  panelRow->addWidget(rbOutRename);
  panelRow->addStretch(1);
  grid->addWidget(Panel2, 5, 0, 1, 4);
  cbRename = Named(new QCheckBox(tr("New file &name"), GroupBox1), "cbRename");
  txtRename = Named(new QLineEdit(GroupBox1), "txtRename");
  auto* SpeedButton1 = Named(new QToolButton(GroupBox1), "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("?"));
  SpeedButton1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  grid->addWidget(cbRename, 6, 0);
  grid->addWidget(txtRename, 6, 1, 1, 2);
  grid->addWidget(SpeedButton1, 6, 3, Qt::AlignLeft);
  txtRename->setToolTip(
      tr("Identifiers: /F name, /W width, /H height, /y /m /d /h /n /s date of the file, "
         "/Ty /Tm /Td /Th /Tn /Ts date taken, /c running number (/c3: 001), /M camera model"));
  lblRenameSample = Named(new QLabel(GroupBox1), "lblRenameSample");
  lblRenameSample->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(lblRenameSample, 7, 1, 1, 3);
  cbKeepDate = Named(new QCheckBox(tr("&Keep the original creation date and time"), GroupBox1),
                     "cbKeepDate");
  grid->addWidget(cbKeepDate, 8, 0, 1, 4);
  cbStripGPS = Named(new QCheckBox(tr("Remove the GPS position"), GroupBox1), "cbStripGPS");
  cbStripMetadata = Named(
      new QCheckBox(tr("Remove all metadata but the colour profile and orientation"), GroupBox1),
      "cbStripMetadata");
  grid->addWidget(cbStripGPS, 9, 0, 1, 4);
  grid->addWidget(cbStripMetadata, 10, 0, 1, 4);
  // Without any metadata there is no GPS position either.
  connect(cbStripMetadata, &QCheckBox::toggled, cbStripGPS,
          [this](bool all) { cbStripGPS->setEnabled(!all); });
  grid->setColumnStretch(2, 1);
  layout->addWidget(GroupBox1);
  layout->addStretch(1);

  // A Linux folder path is typed with "/" between its folders; the file
  // system refuses only the NUL character in a name.
  const QString refused(QChar(0));
  const QString nulMessage = tr("A folder name can not contain the NUL character");
  // The filters are children of their edits, which delete them, so no pointer is kept. The refused
  // string holds one NUL character and is not empty.
  new KeyFilter(txtOutSubFolder, refused, nulMessage, lblOutSubFolderNote);
  new KeyFilter(txtOutputFolder, refused, nulMessage, lblOutputFolderNote);
  // These signals are connected after the whole page is built and given its defaults, so no slot
  // runs while a widget it reads is still missing.
  connect(txtOutSubFolder, &QLineEdit::textChanged, this, &TfmProcessor::ShowFolderNotes);
  connect(txtOutputFolder, &QLineEdit::textChanged, this, &TfmProcessor::ShowFolderNotes);
  // No note is given, so a refused key brings up a message box. The slash is not in the set
  // because each identifier, such as /F, starts with it.
  new KeyFilter(txtRename, QStringLiteral("\"*:<>?|"),
                tr("A file name can not contain following characters: \" * ? : < > |"));
  connect(SpeedButton1, &QToolButton::clicked, this, &TfmProcessor::SpeedButton1Click);
  connect(txtRename, &QLineEdit::textChanged, this, &TfmProcessor::UpdateRenameSample);
  connect(cbRename, &QCheckBox::toggled, this, &TfmProcessor::UpdateRenameSample);
  connect(cbbOutFormat, &QComboBox::currentIndexChanged, this, &TfmProcessor::UpdateRenameSample);
  connect(btnBrowseFolder, &QPushButton::clicked, this, &TfmProcessor::Button5Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TfmProcessor::btnConfigureClick);
  return page;
}

void TfmProcessor::ShowGeneralPage() { PageControl1->setCurrentWidget(TabSheet1); }

void TfmProcessor::ShowFolderNotes() {
  const auto show = [](QLabel* note, const QString& text) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
  };
  // The checks at OK, said early: a sub-folder path with an empty or
  // refused level, a folder that does not exist.
  QString sub;
  try {
    SplitFolderPath(txtOutSubFolder->text().toStdString());
  } catch (const Error&) {
    sub = tr("Folder name is not valid: no empty level, and none of \" * ? : < > |");
  }
  show(lblOutSubFolderNote, sub);
  const QString folder = txtOutputFolder->text();
  // An empty field gets no note here, though CheckGeneralPage() refuses it when the specific
  // folder is selected, so a field not filled in yet does not show an error.
  show(lblOutputFolderNote, folder.isEmpty() || QFileInfo(folder).isDir()
                                ? QString()
                                : tr("This folder does not exist."));
}

void TfmProcessor::LoadGeneralPage() {
  const TProcessor& p = *Processor;
  txtDescription->setText(QString::fromStdString(p.Description));
  // A stored format that IsValidSaveFormat() refuses leaves the list with nothing selected instead
  // of passing for the first format.
  cbbOutFormat->setCurrentIndex(IsValidSaveFormat(p.SaveFormat) ? p.SaveFormat : -1);
  const QString outFolder = QString::fromStdString(p.OutFolder);
  if (outFolder.contains(kSrcFolder)) {
    rbFolderOrigin->setChecked(true);
    // Example: "<SrcFolder>/web" loses the 11 characters of the marker and shows as "/web". The
    // slash stays in the edit because saving joins marker and text with nothing between them.
    txtOutSubFolder->setText(outFolder.mid(kSrcFolder.size()));
  } else {
    rbFolderSpecific->setChecked(true);
    txtOutputFolder->setText(outFolder);
  }
  // Any other OutputAction leaves the pair as it was, and saving then writes the 0 or 1 of the
  // button that is checked.
  if (p.OutputAction == 0) rboutcopy->setChecked(true);
  if (p.OutputAction == 1) rbOutRename->setChecked(true);
  cbAskOverwrite->setChecked(p.AskOverwrite);
  cbKeepDate->setChecked(p.KeepDateTime);
  cbStripGPS->setChecked(p.StripGPS);
  cbStripMetadata->setChecked(p.StripMetadata);
  cbRename->setChecked(p.Rename);
  txtRename->setText(QString::fromStdString(p.RenFilename));
  // The connected signals fire only on a change, so a processor with the same name, format and
  // rename switch would keep the former sample without this call.
  UpdateRenameSample();
}

void TfmProcessor::SaveGeneralPage() {
  TProcessor& p = *Processor;
  p.Description = txtDescription->text().toStdString();
  p.SaveFormat = cbbOutFormat->currentIndex();
  // Only the selected choice is stored; text in the other folder edit is dropped. With an empty
  // sub-folder the bare marker is stored, which loads back as an empty edit.
  p.OutFolder = rbFolderOrigin->isChecked() ? (kSrcFolder + txtOutSubFolder->text()).toStdString()
                                            : txtOutputFolder->text().toStdString();
  p.AskOverwrite = cbAskOverwrite->isChecked();
  p.Rename = cbRename->isChecked();
  p.RenFilename = txtRename->text().toStdString();
  p.KeepDateTime = cbKeepDate->isChecked();
  // Reads the tick even when the box is disabled by the metadata switch, so the GPS choice is kept
  // and can be changed again once that switch is off.
  p.StripGPS = cbStripGPS->isChecked();
  p.StripMetadata = cbStripMetadata->isChecked();
  if (rboutcopy->isChecked()) p.OutputAction = 0;
  if (rbOutRename->isChecked()) p.OutputAction = 1;
}

// Checks only what is in use: the folder of the selected choice, and the name pattern when
// renaming is on. The first failure shows one message and ends the check, so the caller need not
// show another.
bool TfmProcessor::CheckGeneralPage() {
  if (rbFolderOrigin->isChecked() && !txtOutSubFolder->text().isEmpty()) {
    try {
      SplitFolderPath(txtOutSubFolder->text().toStdString());
    } catch (const Error& e) {
      QMessageBox::critical(this, QStringLiteral("Pictavo"), QString::fromUtf8(e.what()));
      return false;
    }
  }
  if (rbFolderSpecific->isChecked()) {
    const QString folder = txtOutputFolder->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      QMessageBox::critical(
          this, QStringLiteral("Pictavo"),
          tr("Folder '%1' that you specify in Specific Folder doesn't exist").arg(folder));
      return false;
    }
  }
  if (cbRename->isChecked() && !CheckRenamePattern(txtRename->text())) {
    // The page comes to the front before the edit takes the focus, as another tab may be covering
    // it. The message was already shown by CheckRenamePattern().
    ShowGeneralPage();
    txtRename->setFocus();
    return false;
  }
  return true;
}

bool TfmProcessor::CheckRenamePattern(const QString& pattern) {
  if (RenamePatternKnown(pattern)) return true;
  QMessageBox::critical(this, QStringLiteral("Pictavo"),
                        tr("Unrecognized identifier found.\r\nAllowed identifiers are /F /W /H "
                           "/d /m /y /h /n /s /Ty /Tm /Td /Th /Tn /Ts /c /M"));
  return false;
}

void TfmProcessor::SpeedButton1Click() {
  QMessageBox::information(this, QStringLiteral("Pictavo"), IdentifierHelpText());
}

void TfmProcessor::UpdateRenameSample() {
  if (!lblRenameSample) return;
  if (PreviewFiles.isEmpty()) {
    lblRenameSample->clear();
    return;
  }
  // The current edits go into a copy, so the sample follows the typing while the real processor
  // keeps its stored values. Processor must be set once PreviewFiles holds a file.
  TProcessor p = *Processor;
  p.Rename = cbRename->isChecked();
  p.RenFilename = txtRename->text().toStdString();
  p.SaveFormat = cbbOutFormat->currentIndex();
  // The sample counts from 1 whatever number the stored processor holds.
  p.RunNumber = 1;
  const std::string sample = PreviewFiles.first().toStdString();
  lblRenameSample->setText(
      tr("First sample: %1").arg(QString::fromStdString(p.OutputName(sample))));
}

void TfmProcessor::Button5Click() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose the output folder"),
                                                           BrowseStart(txtOutputFolder->text()));
  // Cancelling the dialog returns an empty path, and the edit and the remembered folder stay as
  // they are.
  if (folder.isEmpty()) return;
  txtOutputFolder->setText(QDir::toNativeSeparators(folder));
  RememberFolder(folder);
}

void TfmProcessor::btnConfigureClick() {
  TfmConfigFormat dialog(this);
  dialog.Processor = Processor;
  const int format = cbbOutFormat->currentIndex();
  // Pages are numbered one behind the formats: format 3 opens page 2. Format 0 and an empty
  // selection (-1) both open page 0.
  dialog.PageFormat->setCurrentIndex(format > 0 ? format - 1 : 0);
  dialog.exec();
}

}  // namespace pictavo
