// SPDX-License-Identifier: GPL-3.0-or-later
// The channel between a second start and the running copy. Lines of text:
// "show" brings the window back; "open BOX", then "file PATH" lines and
// "end" hand over files, answered by "ok" or "error WHY". BOX, PATH and
// WHY are percent-encoded, so any name (line breaks included) fits a line.
#include "shell/instance_wake.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

namespace pictavo {

namespace {

QString SocketPath(const QString& folder, const QString& name) {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + name + QStringLiteral(".wake");
}

constexpr char kShow[] = "show\n";

QByteArray Encode(const QString& text) { return QUrl::toPercentEncoding(text); }
QString Decode(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

}  // namespace

InstanceWake::InstanceWake(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  const QString path = SocketPath(folder, name);
  QLocalServer::removeServer(path);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(path);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        pending_.remove(socket);
        socket->deleteLater();
      });
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    }
  });
}

void InstanceWake::Read(QLocalSocket* socket) {
  QByteArray& data = pending_[socket];
  data += socket->readAll();
  if (data.startsWith("show")) {
    data.clear();
    emit wakeRequested();
    return;
  }
  // A message is whole once its "end" line is in.
  if (!data.startsWith("open ") || !data.endsWith("\nend\n")) return;
  const QList<QByteArray> lines = data.split('\n');
  data.clear();
  const QString box = Decode(lines.first().mid(5));
  QStringList files;
  for (const QByteArray& line : lines)
    if (line.startsWith("file ")) files << Decode(line.mid(5));
  const QString refusal = openHandler_ ? openHandler_(files, box) : QString();
  socket->write(refusal.isEmpty() ? QByteArray("ok\n") : "error " + Encode(refusal) + "\n");
  socket->flush();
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

InstanceWake::HandResult InstanceWake::Hand(const QString& folder, const QString& name,
                                            const QStringList& files, const QString& box, int ms) {
  HandResult result;
  const QDeadlineTimer deadline(ms);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(SocketPath(folder, name));
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
    if (deadline.hasExpired()) return result;
    QThread::msleep(100);  // the running copy holds its lock but listens only a moment later
  }
  QByteArray message = "open " + Encode(box) + "\n";
  for (const QString& file : files) message += "file " + Encode(file) + "\n";
  message += "end\n";
  socket.write(message);
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
      return result;
    reply += socket.readAll();
  }
  result.answered = true;
  if (reply.startsWith("error ")) result.error = Decode(reply.mid(6).trimmed());
  socket.disconnectFromServer();
  return result;
}

}  // namespace pictavo
