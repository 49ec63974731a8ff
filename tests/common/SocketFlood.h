#pragma once

#include <QByteArray>
#include <functional>

class QTcpSocket;

// Writes `length` blanks and then `tail` on the socket and closes it, a few chunks at a time and
// more as the peer takes them, so that what has been written tells how much the peer read.
// `ended` runs once the last byte is handed over, before the close.
void floodSocket(QTcpSocket* socket, qint64 length, const QByteArray& tail, std::function<void()> ended = {});
