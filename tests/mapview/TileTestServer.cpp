/*
 * Answers HTTP requests on the loopback address with generated tiles, refusals, silence, or very
 * slow or very large bodies, and records what was asked. Each new socket goes to accept(), whose
 * signals drive serve(). That cuts the incoming bytes into request heads, lets answer() choose a
 * reply and delivers it in the way the reply names. The state of a connection (bytes not yet
 * parsed, and whether its client is still owed an answer) lives in properties of its socket.
 * Settings and counters are shared between the test and the serving thread, so they are used under
 * m_mutex.
 */
#include "TileTestServer.h"

#include "SocketFlood.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kTrickleMs = 500;
constexpr qint64 kFloodBytes = qint64{200} * 1024 * 1024;

} // namespace

TileTestServer::TileTestServer(Mode mode)
    : m_mode(mode)
    , m_listener([this](QTcpSocket* socket) { accept(socket); }) {}

QString TileTestServer::tileUrl() const {
    // arg() fills in only the port; the names in braces stay for the map to replace.
    return QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(port());
}

void TileTestServer::setMode(Mode mode) {
    QMutexLocker lock(&m_mutex);
    m_mode = mode;
}

// Replaces the earlier set, unlike holdBack(), which adds to its own. An empty set lifts these
// refusals.
void TileTestServer::refusePaths(const QSet<QString>& paths) {
    QMutexLocker lock(&m_mutex);
    m_refused = paths;
}

// With 3, tile requests 3, 6 and 9 are refused. The count runs on from the server's start and is
// not reset here; 0 switches this off.
void TileTestServer::refuseEvery(int n) {
    QMutexLocker lock(&m_mutex);
    m_refuseEvery = n;
}

void TileTestServer::refuseNext(int n) {
    QMutexLocker lock(&m_mutex);
    m_refuseNext = n;
}

void TileTestServer::setTileBody(const QByteArray& body) {
    QMutexLocker lock(&m_mutex);
    m_tileBody = body;
}

void TileTestServer::setFloodDeclared(bool declared) {
    QMutexLocker lock(&m_mutex);
    m_floodDeclared = declared;
}

qint64 TileTestServer::floodedBytes() const {
    QMutexLocker lock(&m_mutex);
    return m_flooded;
}

void TileTestServer::setSendsTags(bool sends) {
    QMutexLocker lock(&m_mutex);
    m_sendsTags = sends;
}

void TileTestServer::setCacheControl(const QByteArray& value) {
    QMutexLocker lock(&m_mutex);
    m_cacheControl = value;
}

void TileTestServer::holdBack(const QString& path) {
    QMutexLocker lock(&m_mutex);
    m_held.insert(path);
}

void TileTestServer::setRefusalStatus(int status) {
    QMutexLocker lock(&m_mutex);
    m_refusalStatus = status;
}

// Returns a copy, so the caller can walk the list while new requests are being appended.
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
    // Zoom 14, x 1, y 2 gives 47 + 58 + 182 = 287 as the hue. The next tile to the right is 47
    // degrees on, so neighbours are easy to tell apart.
    image.fill(QColor::fromHsv((x * 47 + y * 29 + z * 13) % 360, 90, 230));
    QPainter painter(&image);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // With a pen one pixel wide, a rectangle of 255 covers pixels 0 to 255, the outermost ones of
    // the tile.
    painter.drawRect(0, 0, 255, 255);
    painter.drawLine(0, 0, 255, 255);
    painter.end();
    return pngOf(image);
}

QByteArray TileTestServer::pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void TileTestServer::accept(QTcpSocket* socket) {
    // True while the client is owed something; a disconnect in that state counts as abandoned.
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
    // Handles each complete head in the buffer. If one and a half heads have arrived, the first is
    // answered and the half waits in the socket's property for the next readyRead.
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const Answer reply = answer(head);
        switch (reply.delivery) {
        case Answer::Delivery::AtOnce:
            socket->write(reply.bytes);
            break;
        case Answer::Delivery::Never:
            socket->setProperty("waiting", true);
            break;
        case Answer::Delivery::Trickle:
            trickle(socket, reply.bytes);
            break;
        case Answer::Delivery::Flood:
            flood(socket);
            break;
        }
    }
    socket->setProperty("buffer", buffer);
}

// The head at once, then the body a byte at a time; waiting for the client until the last one.
void TileTestServer::trickle(QTcpSocket* socket, const QByteArray& reply) {
    // The index of the first body byte within the whole reply, where the timer starts sending. A
    // body of 20 bytes takes 20 ticks, about 10 seconds, and the tick after that ends the waiting.
    const qsizetype bodyStart = reply.indexOf("\r\n\r\n") + 4;
    socket->write(reply.left(bodyStart));
    socket->setProperty("waiting", true);
    auto* timer = new QTimer(socket);
    // Copies the reply, since the caller's is gone by the first tick; sent is the lambda's own
    // counter from one tick to the next.
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, reply, sent = bodyStart]() mutable {
        if (sent == reply.size()) {
            timer->stop();
            socket->setProperty("waiting", false);
            return;
        }
        socket->write(reply.mid(sent++, 1));
    });
    // The socket outlives its disconnect until deleteLater() takes effect, and the timer must not
    // write to it in between.
    QObject::connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
    timer->start(kTrickleMs);
}

// A few chunks at a time, more as the client takes them, so that what has been sent tells how
// much the client read.
void TileTestServer::flood(QTcpSocket* socket) {
    bool declared = false;
    {
        // Locked for this read alone: the bytesWritten handler below takes the same mutex, which
        // is not recursive.
        QMutexLocker lock(&m_mutex);
        declared = m_floodDeclared;
    }
    socket->setProperty("waiting", true);
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" +
        (declared ? "Content-Length: " + QByteArray::number(kFloodBytes) : QByteArray("Connection: close")) +
        "\r\n\r\n");
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this](qint64 bytes) {
        QMutexLocker lock(&m_mutex);
        m_flooded += bytes;
    });
    floodSocket(socket, kFloodBytes, {}, [socket] { socket->setProperty("waiting", false); });
}

TileTestServer::Answer TileTestServer::answer(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    // value() gives an empty string for a missing line or word, so a malformed head ends up as an
    // unknown path.
    const QString target = QString::fromLatin1(lines.value(0).split(' ').value(1));
    QByteArray ifNoneMatch;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("if-none-match:"))
            ifNoneMatch = line.mid(14).trimmed();
    // Held until the return, so one request sees one consistent set of settings, and the lambdas
    // below may use the fields.
    QMutexLocker lock(&m_mutex);
    // Recorded before anything is decided, so held, refused and unknown requests are listed too.
    m_requests.append({target, ifNoneMatch});
    const QString path = target.section('?', 0, 0);
    if (m_mode == Mode::Silent || m_held.contains(path))
        return {Answer::Delivery::Never, {}};
    // Counts answers chosen, not answers delivered: a trickle or a flood counts from its start, a
    // held request not at all.
    ++m_answered;
    // The headers must be empty or end in a line break, because Content-Length follows them
    // directly.
    auto reply = [](int status, const QByteArray& headers, const QByteArray& body) {
        const QByteArray date =
            QLocale::c()
                .toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                .toLatin1();
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nDate: " + date + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const auto refusal = [&] {
        return Answer{Answer::Delivery::AtOnce,
                      reply(m_refusalStatus, "Content-Type: text/plain\r\n", "key refused")};
    };
    // Returns before the tile counters, so requests refused by the mode use up none of
    // refuseNext().
    if (m_mode == Mode::Refuse)
        return refusal();
    static const QRegularExpression tilePath(R"(^/tiles/(\d+)/(\d+)/(\d+)\.png$)");
    const QRegularExpressionMatch match = tilePath.match(path);
    if (!match.hasMatch())
        return {Answer::Delivery::AtOnce, reply(404, "Content-Type: text/plain\r\n", "no such tile")};
    ++m_tileRequests;
    // Read before the countdown on the next line: after refuseNext(2) two tile requests see 2 and
    // 1 and are refused, and the third sees 0. A request that is due for refusal on both grounds
    // still uses up one.
    const bool refusedNow = m_refuseNext > 0 || (m_refuseEvery > 0 && m_tileRequests % m_refuseEvery == 0);
    m_refuseNext = std::max(0, m_refuseNext - 1);
    if (refusedNow || m_refused.contains(path))
        return refusal();
    if (m_mode == Mode::Flood)
        return {Answer::Delivery::Flood, {}};
    // Made from the path alone, so a body set by setTileBody() leaves the tag as it was, and a
    // matching request still gets 304.
    const QByteArray etag = '"' + path.toLatin1().replace('/', '-') + '"';
    const QByteArray headers = "Content-Type: image/png\r\n" +
                               (m_sendsTags ? "ETag: " + etag + "\r\n" : QByteArray()) +
                               "Cache-Control: " + m_cacheControl + "\r\n";
    const auto delivery = m_mode == Mode::Trickle ? Answer::Delivery::Trickle : Answer::Delivery::AtOnce;
    if (m_sendsTags && ifNoneMatch == etag)
        return {delivery, reply(304, headers, {})};
    if (!m_tileBody.isEmpty())
        return {delivery, reply(200, headers, m_tileBody)};
    if (!m_pngs.contains(path))
        m_pngs.insert(
            path, tilePng(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()));
    return {delivery, reply(200, headers, m_pngs.value(path))};
}
