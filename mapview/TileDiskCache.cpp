#include "TileDiskCache.h"

#include "TileDecoder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace mapview {

namespace {

constexpr char kMagic[8] = {'Q', 'T', 'I', 'L', 'E', '1', '\r', '\n'};
constexpr qsizetype kHeadBytes = sizeof(kMagic) + 8 + 4;
// A tag longer than this is no tag a tile server sends.
constexpr quint32 kMaxEtagBytes = 1024;
// The largest file a kept tile makes.
constexpr qint64 kMaxFileBytes = kHeadBytes + kMaxEtagBytes + kMaxTileBytes;
const QString kSuffix = QStringLiteral(".tile");

} // namespace

TileDiskCache::TileDiskCache(QString folder, qint64 maxBytes)
    : m_folder(std::move(folder))
    , m_maxBytes(maxBytes)
    , m_ledger(std::make_shared<Ledger>()) {}

// The hash covers the whole encoded address, so a changed access key in it gives a different file.
// The fixed-length hex name also keeps characters of the address out of the path.
QString TileDiskCache::nameOf(const QUrl& url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex()) +
           kSuffix;
}

QString TileDiskCache::pathOf(const QUrl& url) const {
    return m_folder + QLatin1Char('/') + nameOf(url);
}

QSet<QString> TileDiskCache::names() const {
    const QStringList files = QDir(m_folder).entryList({QLatin1Char('*') + kSuffix}, QDir::Files);
    return {files.begin(), files.end()};
}

TileDiskCache::Found TileDiskCache::read(const QUrl& url, qint64 nowMs) const {
    QFile file(pathOf(url));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto damaged = [&](const QString& why) {
        file.close();
        remove(url);
        return Found{std::nullopt, why};
    };
    // Bounded before it is read: a file larger than any tile is not read at all.
    if (file.size() > kMaxFileBytes)
        return damaged(QStringLiteral("larger than any tile"));
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes)
        return damaged(QStringLiteral("larger than any tile"));
    if (data.size() < kHeadBytes || !data.startsWith(QByteArrayView(kMagic, sizeof(kMagic))))
        return damaged(QStringLiteral("not a kept tile"));
    const auto* head = reinterpret_cast<const uchar*>(data.constData()) + sizeof(kMagic);
    const auto freshUntilMs = qFromBigEndian<qint64>(head);
    const auto etagBytes = qFromBigEndian<quint32>(head + 8);
    if (etagBytes > kMaxEtagBytes || data.size() < kHeadBytes + qsizetype(etagBytes) + 1)
        return damaged(QStringLiteral("cut short"));
    Entry entry;
    entry.etag = data.mid(kHeadBytes, etagBytes);
    entry.bytes = data.mid(kHeadBytes + etagBytes);
    entry.fresh = freshUntilMs > nowMs;
    return {std::move(entry), {}};
}

void TileDiskCache::write(const QUrl& url, const QByteArray& bytes, const CachePolicy& policy) const {
    const QString path = pathOf(url);
    const qint64 before = QFileInfo(path).size();
    if (!policy.store || bytes.isEmpty() || bytes.size() > kMaxTileBytes ||
        policy.etag.size() > qsizetype(kMaxEtagBytes)) {
        remove(url);
        return;
    }
    QDir().mkpath(m_folder);
    uchar head[12];
    qToBigEndian<qint64>(policy.freshUntilMs, head);
    qToBigEndian<quint32>(quint32(policy.etag.size()), head + 8);
    // Written aside and renamed, so that a reader never meets half a tile.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(kMagic, sizeof(kMagic));
    file.write(reinterpret_cast<const char*>(head), sizeof(head));
    file.write(policy.etag);
    file.write(bytes);
    // A cache that cannot be written (a full disk) only costs a fetch next time.
    if (!file.commit())
        return;
    const QMutexLocker lock(&m_ledger->mutex);
    m_ledger->bytes += QFileInfo(path).size() - before;
    if (!m_ledger->counted || m_ledger->bytes > m_maxBytes)
        pruneCounted();
}

void TileDiskCache::remove(const QUrl& url) const {
    const QString path = pathOf(url);
    const qint64 size = QFileInfo(path).size();
    if (!QFile::remove(path))
        return;
    const QMutexLocker lock(&m_ledger->mutex);
    m_ledger->bytes -= size;
}

void TileDiskCache::prune() const {
    const QMutexLocker lock(&m_ledger->mutex);
    pruneCounted();
}

void TileDiskCache::pruneCounted() const {
    QFileInfoList tiles =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files | QDir::NoDotAndDotDot);
    qint64 total = 0;
    for (auto it = tiles.begin(); it != tiles.end();) {
        if (it->size() > kMaxFileBytes && QFile::remove(it->filePath())) {
            it = tiles.erase(it);
            continue;
        }
        total += it->size();
        ++it;
    }
    if (total > m_maxBytes) {
        std::sort(tiles.begin(), tiles.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
        for (const QFileInfo& tile : tiles) {
            if (total <= m_maxBytes / 4 * 3)
                break;
            if (QFile::remove(tile.filePath()))
                total -= tile.size();
        }
    }
    m_ledger->bytes = total;
    m_ledger->counted = true;
}

} // namespace mapview
