/*
 * Stores each tile as one file: an eight-byte mark, the expiry time and the tag's length in
 * big-endian form, then the tag and the picture bytes. The write side lays out the fields that the
 * read side checks and takes apart, so both must change together. No call changes a member, so
 * copies of the cache can work side by side on the same folder.
 */
#include "TileDiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace mapview {

namespace {

constexpr char kMagic[8] = {'Q', 'T', 'I', 'L', 'E', '1', '\r', '\n'};
// Mark 8, expiry 8 and tag length 4 make 20 bytes; with a 10-byte tag the picture starts at offset
// 30.
constexpr qsizetype kHeadBytes = sizeof(kMagic) + 8 + 4;
// A tag longer than this is no tag a tile server sends.
constexpr quint32 kMaxEtagBytes = 1024;
const QString kSuffix = QStringLiteral(".tile");

} // namespace

TileDiskCache::TileDiskCache(QString folder, qint64 maxBytes)
    : m_folder(std::move(folder))
    , m_maxBytes(maxBytes) {}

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

std::optional<TileDiskCache::Entry> TileDiskCache::read(const QUrl& url, qint64 nowMs) const {
    QFile file(pathOf(url));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A tile is some tens of KiB: the whole file at once.
    const QByteArray data = file.readAll();
    file.close();
    const auto damaged = [&file]() -> std::optional<Entry> {
        file.remove();
        return std::nullopt;
    };
    if (data.size() < kHeadBytes || !data.startsWith(QByteArrayView(kMagic, sizeof(kMagic))))
        return damaged();
    const auto* head = reinterpret_cast<const uchar*>(data.constData()) + sizeof(kMagic);
    const auto freshUntilMs = qFromBigEndian<qint64>(head);
    const auto etagBytes = qFromBigEndian<quint32>(head + 8);
    // The length is checked against the limit before it is used as an offset. The extra 1 demands
    // at least one picture byte: a 10-byte tag needs a file of 31 bytes or more.
    if (etagBytes > kMaxEtagBytes || data.size() < kHeadBytes + qsizetype(etagBytes) + 1)
        return damaged();
    Entry entry;
    entry.etag = data.mid(kHeadBytes, etagBytes);
    entry.bytes = data.mid(kHeadBytes + etagBytes);
    // A copy whose expiry equals the present moment is already stale; it is still returned, so the
    // caller can have its tag confirmed.
    entry.fresh = freshUntilMs > nowMs;
    return entry;
}

void TileDiskCache::write(const QUrl& url, const QByteArray& bytes, const CachePolicy& policy) const {
    const QString path = pathOf(url);
    // An overlong tag must be turned away here, since reading would treat the file as damaged. An
    // empty tag is fine and is stored with length 0.
    if (!policy.store || bytes.isEmpty() || policy.etag.size() > qsizetype(kMaxEtagBytes)) {
        QFile::remove(path);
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
    file.commit();
}

void TileDiskCache::prune() const {
    QFileInfoList tiles =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files | QDir::NoDotAndDotDot);
    qint64 total = 0;
    for (const QFileInfo& tile : tiles)
        total += tile.size();
    if (total <= m_maxBytes)
        return;
    std::sort(tiles.begin(), tiles.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& tile : tiles) {
        // Stopping below the limit leaves room for new tiles before the next pruning has work to
        // do: 64 MiB is cut to 48 MiB.
        if (total <= m_maxBytes / 4 * 3)
            break;
        // A file that could not be removed stays in the total, so the loop goes on to newer ones.
        if (QFile::remove(tile.filePath()))
            total -= tile.size();
    }
}

} // namespace mapview
