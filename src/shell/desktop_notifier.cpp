// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications of the desktop.
#include "shell/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace pictavo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The slots are matched by their signature text at run time, so their parameter types must stay
  // in step with the signal's D-Bus arguments; the compiler does not notice a mismatch.
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotifier::Notify(const QString& summary, const QString& body,
                             const std::vector<Action>& actions) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QStringList pairs;
  // The service expects one flat list of alternating keys and captions: two actions give key1,
  // caption1, key2, caption2.
  for (const Action& action : actions) pairs << action.key << action.caption;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The order and types of these arguments form the method's D-Bus signature. The id must be
  // unsigned, and 0 means that no earlier notification is replaced; -1 leaves the display time to
  // the service.
  call << QStringLiteral("Pictavo") << 0u << QStringLiteral("pictavo") << summary << body << pairs
       << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("pictavo")}} << -1;
  // Asynchronous: a bus without the service answers with an error later,
  // and the strip never waits for it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // The id is known only once the reply arrives, so the lambda carries its own copy of the actions
  // until then. With `this` as context it is not run after the notifier is gone.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, actions](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<uint> reply = *w;
            // Failed calls and notifications without actions leave no entry.
            if (!reply.isError() && !actions.empty()) actions_.insert(reply.value(), actions);
            w->deleteLater();
          });
}

// The entry stays after a choice, so further choices work until the notification closes. An
// unknown key or an empty `run` does nothing.
void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
  const auto found = actions_.constFind(id);
  if (found == actions_.constEnd()) return;  // another program's notification
  for (const Action& action : *found)
    if (action.key == key && action.run) action.run();
}

// Drops the callbacks with everything they captured; an id that was not stored is simply ignored.
void DesktopNotifier::NotificationClosed(uint id, uint) { actions_.remove(id); }

}  // namespace pictavo
