// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program hands its work to the running copy before
// it ends: the first copy listens on a local socket beside its lock, the
// second one knocks on it (to bring the window back) or hands it files to
// process, and hears whether the running copy took them.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace pictavo {

class InstanceWake : public QObject {
  Q_OBJECT

 public:
  // What the running copy does with handed files and a box name (empty:
  // ask with the menu); returns "" when it takes them, else why not.
  using OpenHandler = std::function<QString(const QStringList& files, const QString& box)>;

  // The first copy: listens at `folder`/`name`.wake (a stale socket left by
  // an ended copy is replaced; the caller holds the instance lock).
  InstanceWake(const QString& folder, const QString& name, QObject* parent = nullptr);
  bool Listening() const;
  void SetOpenHandler(OpenHandler handler) { openHandler_ = std::move(handler); }

  // The second copy: asks the first to show its window. False when no copy
  // answered within `ms`.
  static bool Knock(const QString& folder, const QString& name, int ms = 2000);

  struct HandResult {
    bool answered = false;  // false: no running copy took the message within the time
    QString error;          // the running copy's refusal, "" when it took the files
  };
  // The second copy: hands `files` (absolute paths) and `box` to the first
  // and waits up to `ms` for its answer. A copy that is starting but not
  // listening yet is tried again until then.
  static HandResult Hand(const QString& folder, const QString& name, const QStringList& files,
                         const QString& box, int ms = 5000);

 signals:
  void wakeRequested();

 private:
  void Read(QLocalSocket* socket);

  QLocalServer* server_;
  OpenHandler openHandler_;
  QHash<QLocalSocket*, QByteArray> pending_;  // what each connection sent so far
};

}  // namespace pictavo
