/*
 * Serves map tiles over HTTP and records what the client did. The listener passes each new
 * connection to accept, which sends its incoming bytes to serve; serve cuts them into request
 * heads and asks answer for each reply. An empty reply means the request is left hanging, and its
 * connection counts as abandoned once it closes. Settings, log and counters share one mutex,
 * because the test reads them while the server's thread answers.
 */
#include "TileTestServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpSocket>

// The listener is built last, so the mutex and the state its callback uses exist before a socket
// can arrive.
TileTestServer::TileTestServer(Mode mode)
    : m_mode(mode)
    , m_listener([this](QTcpSocket* socket) { accept(socket); }) {}

QString TileTestServer::tileUrl() const {
    // Only %1 is filled in; the braces stay for the client to replace.
    return QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(port());
}

void TileTestServer::setCacheControl(const QByteArray& value) {
    QMutexLocker lock(&m_mutex);
    m_cacheControl = value;
}

// The path must come without a query, since the query is cut off before the lookup.
void TileTestServer::holdBack(const QString& path) {
    QMutexLocker lock(&m_mutex);
    m_held.insert(path);
}

void TileTestServer::setRefusalStatus(int status) {
    QMutexLocker lock(&m_mutex);
    m_refusalStatus = status;
}

QList<TileTestServer::Request> TileTestServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int TileTestServer::answered() const {
    QMutexLocker lock(&m_mutex);
    return m_answered;
}

int TileTestServer::abandoned() const {
    QMutexLocker lock(&m_mutex);
    return m_abandoned;
}

QByteArray TileTestServer::tilePng(int z, int x, int y) {
    QImage image(256, 256, QImage::Format_RGB32);
    // The remainder keeps the hue within 0 to 359: z 14, x 1, y 2 gives 47 + 58 + 182 = 287.
    image.fill(QColor::fromHsv((x * 47 + y * 29 + z * 13) % 360, 90, 230));
    QPainter painter(&image);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(0, 0, 255, 255);
    painter.drawLine(0, 0, 255, 255);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void TileTestServer::accept(QTcpSocket* socket) {
    socket->setProperty("waiting", false);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        if (socket->property("waiting").toBool()) {
            QMutexLocker lock(&m_mutex);
            ++m_abandoned;
        }
        socket->deleteLater();
    });
}

void TileTestServer::serve(QTcpSocket* socket) {
    // Requests on a kept-alive connection come one after another; each is a head without body.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QByteArray reply = answer(head);
        if (reply.isEmpty())
            socket->setProperty("waiting", true);
        else
            socket->write(reply);
    }
    socket->setProperty("buffer", buffer);
}

QByteArray TileTestServer::answer(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QString target = QString::fromLatin1(lines.value(0).split(' ').value(1));
    QByteArray ifNoneMatch;
    // Header names are matched in any case; the value starts after the 14 characters of the name
    // and colon, and trimming also removes the carriage return left by the split.
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("if-none-match:"))
            ifNoneMatch = line.mid(14).trimmed();
    // Held until the reply is built, since the settings and the tile store are read further down.
    QMutexLocker lock(&m_mutex);
    m_requests.append({target, ifNoneMatch});
    // The request is logged before this check, so a held one shows up in requests() but not in
    // answered().
    if (m_mode == Mode::Silent || m_held.contains(target.section('?', 0, 0)))
        return {};
    ++m_answered;
    auto reply = [](int status, const QByteArray& headers, const QByteArray& body) {
        const QByteArray date =
            QLocale::c()
                .toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                .toLatin1();
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nDate: " + date + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    if (m_mode == Mode::Refuse)
        return reply(m_refusalStatus, "Content-Type: text/plain\r\n", "key refused");
    // The pattern has no end anchor, so a query may follow; the captured path leaves it out.
    static const QRegularExpression tilePath(R"(^/tiles/(\d+)/(\d+)/(\d+)\.png)");
    const QRegularExpressionMatch match = tilePath.match(target);
    if (!match.hasMatch())
        return reply(404, "Content-Type: text/plain\r\n", "no such tile");
    const QString path = match.captured(0);
    // The tag depends only on the path: /tiles/3/4/2.png gives "-tiles-3-4-2.png", quotes
    // included.
    const QByteArray etag = '"' + path.toLatin1().replace('/', '-') + '"';
    const QByteArray headers =
        "Content-Type: image/png\r\nETag: " + etag + "\r\nCache-Control: " + m_cacheControl + "\r\n";
    if (ifNoneMatch == etag)
        return reply(304, headers, {});
    if (!m_pngs.contains(path))
        m_pngs.insert(
            path, tilePng(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()));
    return reply(200, headers, m_pngs.value(path));
}
