// SPDX-License-Identifier: GPL-3.0-or-later
// Confirmations with the check box "Do not ask me again". Each is
// registered by number and name; its remembered state and answer live in
// the user store under the root key followed by the name.
#pragma once

#include <QMessageBox>
#include <QString>
#include <map>
#include <string>

#include "platform/user_store.h"

namespace pictavo {

class DontAskAgain {
 public:
  DontAskAgain(UserStore& store, std::string rootKey);

  void Register(int id, const std::string& name, const std::string& description);
  bool IsRegistered(int id) const { return dialogs_.count(id) != 0; }

  // The answer to a question: shown with the check box unless the
  // dialog's don't-ask-again state is set, in which case the remembered
  // answer comes back at once. Ticking the box remembers the answer given.
  QMessageBox::StandardButton Confirm(int id, const QString& caption, const QString& message,
                                      QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                      QWidget* parent = nullptr);

  // Whether the question of `id` is no longer shown.
  bool Suppressed(int id) const;
  // Forgets the remembered answer: the question is shown again.
  void Reset(int id);

 private:
  std::string KeyOf(int id) const;

  UserStore& store_;
  std::string rootKey_;
  struct Dialog {
    std::string name;
    std::string description;
  };
  std::map<int, Dialog> dialogs_;
};

}  // namespace pictavo
