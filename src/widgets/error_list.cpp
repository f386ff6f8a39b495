// SPDX-License-Identifier: GPL-3.0-or-later
// A box's hidden list of error lines.
#include "widgets/error_list.h"

namespace pictavo {

ErrorList::ErrorList(QWidget* parent) : QListWidget(parent) {
  hide();
  state_->SetObserver([this] { ShowState(); });
}

ErrorList::~ErrorList() { state_->SetObserver(nullptr); }

void ErrorList::ShowState() {
  const std::vector<std::string>& lines = state_->Lines();
  // Lines are only appended between clears: add the new ones, or start over.
  if (static_cast<std::size_t>(count()) > lines.size()) clear();
  for (std::size_t i = static_cast<std::size_t>(count()); i < lines.size(); ++i)
    addItem(QString::fromStdString(lines[i]));
}

QStringList ErrorList::Lines() const {
  QStringList lines;
  for (int i = 0; i < count(); ++i) lines << item(i)->text();
  return lines;
}

}  // namespace pictavo
