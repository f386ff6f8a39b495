// A box's hidden list of error lines.
#include "widgets/error_list.h"

namespace pictavo {

TErrorList::TErrorList(QWidget* parent) : QListWidget(parent) { hide(); }

void TErrorList::Append(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) addItem(QString::fromStdString(line));
}

QStringList TErrorList::Lines() const {
  QStringList lines;
  for (int i = 0; i < count(); ++i) lines << item(i)->text();
  return lines;
}

}  // namespace pictavo
