/*
 * Tops up the socket's write buffer in one closure that runs at once and again on each
 * bytesWritten signal.
 */
#include "SocketFlood.h"

#include <QTcpSocket>
#include <memory>

void floodSocket(QTcpSocket* socket, qint64 length, const QByteArray& tail, std::function<void()> ended) {
    auto left = std::make_shared<qint64>(length);
    auto more = [socket, left, tail, ended = std::move(ended)] {
        const QByteArray blanks(qsizetype{64} * 1024, ' ');
        // A chunk is added while under 256 KiB (4 × 64 KiB) waits unsent; after the close the
        // state is no longer connected, so later signals write no second tail.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * blanks.size()) {
            if (*left == 0) {
                socket->write(tail);
                if (ended)
                    ended();
                socket->disconnectFromHost();
                return;
            }
            const qint64 chunk = std::min<qint64>(*left, blanks.size());
            socket->write(blanks.constData(), chunk);
            *left -= chunk;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
