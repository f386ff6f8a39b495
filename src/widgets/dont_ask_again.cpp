// SPDX-License-Identifier: GPL-3.0-or-later
// Confirmations with the check box "Do not ask me again".
#include "widgets/dont_ask_again.h"

#include <QCheckBox>
#include <QCoreApplication>

#include "platform/error.h"

namespace pictavo {

namespace {

// Answers are stored as the classic modal results (6 Yes, 7 No, ...), the
// values a registry written by the original kit would hold.
struct AnswerCode {
  QMessageBox::StandardButton button;
  int code;
};
constexpr AnswerCode kAnswerCodes[] = {
    {QMessageBox::Ok, 1},    {QMessageBox::Cancel, 2}, {QMessageBox::Abort, 3},
    {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}, {QMessageBox::Yes, 6},
    {QMessageBox::No, 7},
};

int CodeOf(QMessageBox::StandardButton button) {
  for (const AnswerCode& a : kAnswerCodes)
    if (a.button == button) return a.code;
  return 0;
}

QMessageBox::StandardButton ButtonOf(int code) {
  for (const AnswerCode& a : kAnswerCodes)
    if (a.code == code) return a.button;
  return QMessageBox::NoButton;
}

}  // namespace

DontAskAgain::DontAskAgain(UserStore& store, std::string rootKey)
    : store_(store), rootKey_(std::move(rootKey)) {}

void DontAskAgain::Register(int id, const std::string& name, const std::string& description) {
  dialogs_[id] = Dialog{name, description};
}

std::string DontAskAgain::KeyOf(int id) const {
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? std::string() : rootKey_ + "\\" + it->second.name;
}

bool DontAskAgain::Suppressed(int id) const {
  const std::string key = KeyOf(id);
  return !key.empty() && store_.ReadInteger(key, "DSA_State", 0) != 0;
}

void DontAskAgain::Reset(int id) {
  const std::string key = KeyOf(id);
  if (!key.empty()) store_.WriteInteger(key, "DSA_State", 0);
}

QMessageBox::StandardButton DontAskAgain::Confirm(int id, const QString& caption,
                                                  const QString& message, QMessageBox::Icon icon,
                                                  QMessageBox::StandardButtons buttons,
                                                  QWidget* parent) {
  const std::string key = KeyOf(id);
  if (!key.empty() && Suppressed(id)) {
    const QMessageBox::StandardButton remembered =
        ButtonOf(store_.ReadInteger(key, "LastResult", 0));
    // A remembered answer this question does not offer is no answer: ask.
    if (remembered != QMessageBox::NoButton && (buttons & remembered)) return remembered;
  }

  QMessageBox box(icon, caption, message, buttons, parent);
  QCheckBox* check = nullptr;
  if (!key.empty()) {
    check = new QCheckBox(QCoreApplication::translate("DontAskAgain", "Do not ask me again"), &box);
    box.setCheckBox(check);
  }
  box.exec();
  auto answer = static_cast<QMessageBox::StandardButton>(box.standardButton(box.clickedButton()));
  if (answer == QMessageBox::NoButton) {
    // Closed without a button: the escape button's answer, else No.
    answer = (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
  }
  if (check && check->isChecked()) {
    try {
      store_.WriteInteger(key, "DSA_State", 1);
      store_.WriteInteger(key, "LastResult", CodeOf(answer));
    } catch (const Error&) {
      // An answer that cannot be remembered is asked again next time.
    }
  }
  return answer;
}

}  // namespace pictavo
