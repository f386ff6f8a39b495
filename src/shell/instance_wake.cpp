// SPDX-License-Identifier: GPL-3.0-or-later
// The knock of a second start on the running copy.
#include "shell/instance_wake.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace pictavo {

namespace {

QString SocketPath(const QString& folder, const QString& name) {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + name + QStringLiteral(".wake");
}

constexpr char kShow[] = "show\n";

}  // namespace

InstanceWake::InstanceWake(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  const QString path = SocketPath(folder, name);
  QLocalServer::removeServer(path);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(path);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("show")) emit wakeRequested();
      });
    }
  });
}

bool InstanceWake::Listening() const { return server_->isListening(); }

bool InstanceWake::Knock(const QString& folder, const QString& name, int ms) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(folder, name));
  if (!socket.waitForConnected(ms)) return false;
  socket.write(kShow);
  const bool written = socket.waitForBytesWritten(ms);
  socket.disconnectFromServer();
  return written;
}

}  // namespace pictavo
