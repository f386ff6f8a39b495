// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: the presets folder with its shipped presets, and the editor's
// buttons that save its processor as a preset and load one into it.
#include "editor/presets.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <exception>

#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "platform/data_folder.h"

namespace pictavo {

namespace {

// The presets built into the program (resources/presets).
constexpr const char* kShippedPresets = ":/presets";

QString PresetFilter() { return QObject::tr("Preset files (*.bps)"); }

}  // namespace

QString PresetsFolder() { return QString::fromStdString(DataFolder()) + QStringLiteral("presets"); }

void ForcePresetsFolder() {
  const QString folder = PresetsFolder();
  if (QFileInfo(folder).isDir()) return;
  ForceFolder(folder.toStdString());
  const QDir shipped(QString::fromLatin1(kShippedPresets));
  for (const QString& name : shipped.entryList(QDir::Files)) {
    const QString target = QDir(folder).filePath(name);
    // A copy out of the resources is read-only; the user's presets are not.
    if (QFile::copy(shipped.filePath(name), target))
      QFile::setPermissions(
          target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

void TfmProcessor::btnSavePresetClick() {
  try {
    ForcePresetsFolder();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QStringLiteral("Pictavo"), QString::fromUtf8(e.what()));
    return;
  }
  QFileDialog dlgSavePreset(this, tr("Save as preset"), PresetsFolder(), PresetFilter());
  dlgSavePreset.setObjectName(QStringLiteral("dlgSavePreset"));
  dlgSavePreset.setAcceptMode(QFileDialog::AcceptSave);
  dlgSavePreset.setDefaultSuffix(QStringLiteral("bps"));
  // Saving over a preset of the same name replaces it without a question.
  dlgSavePreset.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dlgSavePreset.selectFile(txtDescription->text() + QStringLiteral(".bps"));
  if (dlgSavePreset.exec() != QDialog::Accepted || dlgSavePreset.selectedFiles().isEmpty()) return;
  SaveToProcessor();
  try {
    Processor->SaveToFile(dlgSavePreset.selectedFiles().first().toStdString());
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QStringLiteral("Pictavo"), QString::fromUtf8(e.what()));
  }
}

void TfmProcessor::btnLoadPresetClick() {
  // The shipped presets are offered from the first load on, so a load may
  // create the folder too; failing that, the dialog starts elsewhere.
  try {
    ForcePresetsFolder();
  } catch (const std::exception&) {
  }
  QFileDialog dlgOpenPreset(this, tr("Load preset"), PresetsFolder(), PresetFilter());
  dlgOpenPreset.setObjectName(QStringLiteral("dlgOpenPreset"));
  dlgOpenPreset.setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpenPreset.setFileMode(QFileDialog::ExistingFile);
  dlgOpenPreset.setDefaultSuffix(QStringLiteral("bps"));
  dlgOpenPreset.setOption(QFileDialog::DontUseNativeDialog);
  if (dlgOpenPreset.exec() != QDialog::Accepted || dlgOpenPreset.selectedFiles().isEmpty()) return;
  // What the preset holds replaces the processor's values; what it lacks
  // keeps them.
  Processor->LoadFromFile(dlgOpenPreset.selectedFiles().first().toStdString());
  FillProcList();
  LoadFromProcessor();
  if (lstProcs->count() > 0) lstProcs->setCurrentRow(0);
}

}  // namespace pictavo
