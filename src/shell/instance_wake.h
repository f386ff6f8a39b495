// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program brings the running window back before it
// ends: the first copy listens on a local socket beside its lock, the
// second one knocks on it.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace pictavo {

class InstanceWake : public QObject {
  Q_OBJECT

 public:
  // The first copy: listens at `folder`/`name`.wake (a stale socket left by
  // an ended copy is replaced; the caller holds the instance lock).
  InstanceWake(const QString& folder, const QString& name, QObject* parent = nullptr);
  bool Listening() const;

  // The second copy: asks the first to show its window. False when no copy
  // answered within `ms`.
  static bool Knock(const QString& folder, const QString& name, int ms = 2000);

 signals:
  void wakeRequested();

 private:
  QLocalServer* server_;
};

}  // namespace pictavo
