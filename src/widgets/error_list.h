// A box's hidden list of the error lines of its latest runs.
#pragma once

#include <QListWidget>
#include <QStringList>

#include "engine/run_host.h"

namespace pictavo {

class TErrorList : public QListWidget, public IErrorList {
  Q_OBJECT

 public:
  explicit TErrorList(QWidget* parent = nullptr);

  void Clear() override { clear(); }
  void Append(const std::vector<std::string>& lines) override;

  QStringList Lines() const;
};

}  // namespace pictavo
