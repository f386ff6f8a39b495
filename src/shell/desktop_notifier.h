// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications of the desktop (org.freedesktop.Notifications over the
// session bus) with actions. Nothing is shown, and nothing waits, when no
// notification service answers.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pictavo {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QObject* parent = nullptr);

  struct Action {
    QString key;      // what the service hands back
    QString caption;  // what the user reads
    std::function<void()> run;
  };
  // Sends one notification; an action chosen later runs its `run`.
  void Notify(const QString& summary, const QString& body, const std::vector<Action>& actions);

 private slots:
  void ActionInvoked(uint id, const QString& key);
  void NotificationClosed(uint id, uint reason);

 private:
  QHash<uint, std::vector<Action>> actions_;  // by the service's notification id
};

}  // namespace pictavo
