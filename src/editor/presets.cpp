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

// A file of the presets folder that has the name of a shipped preset.
bool IsShippedPreset(const QString& file) {
  const QFileInfo info(file);
  return info.absoluteDir() == QDir(PresetsFolder()) &&
         QDir(QString::fromLatin1(kShippedPresets)).exists(info.fileName());
}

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
  // The question about a preset of the same name comes after the dialog,
  // which must not replace a preset that comes with the program at all.
  dlgSavePreset.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dlgSavePreset.selectFile(txtDescription->text() + QStringLiteral(".bps"));
  if (dlgSavePreset.exec() != QDialog::Accepted || dlgSavePreset.selectedFiles().isEmpty()) return;
  const QString file = dlgSavePreset.selectedFiles().first();
  const QString name = QFileInfo(file).fileName();
  if (IsShippedPreset(file)) {
    QMessageBox::warning(this, tr("Save as preset"),
                         tr("\"%1\" comes with Pictavo and is kept as it is.\nPlease save the "
                            "preset under another name.")
                             .arg(name));
    return;
  }
  if (QFileInfo::exists(file) &&
      QMessageBox::question(
          this, tr("Save as preset"),
          tr("A preset named \"%1\" exists already.\nDo you want to replace it?").arg(name),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  SaveToProcessor();
  try {
    Processor->SaveToFile(file.toStdString());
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
