#include "TileDecoder.h"
#include "TileDiskCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace mapview;

namespace {

// 2026-12-24 12:00:00 UTC.
constexpr qint64 kNow = 1798113600000;
constexpr qint64 kKiB = 1024;

QUrl tileUrl(int n) {
    return QUrl(QString("http://127.0.0.1:1/tiles/14/%1/5297.png?key=k").arg(n));
}

CachePolicy freshForADay() {
    return {true, kNow + qint64{24} * 3600 * 1000, "\"tag\""};
}

qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

// A file with the head of a kept tile, fresh, with no tag, and then `size` bytes in all.
void writeKeptTileOfSize(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    uchar head[12];
    qToBigEndian<qint64>(kNow + qint64{3600} * 1000, head);
    qToBigEndian<quint32>(0, head + 8);
    file.write("QTILE1\r\n", 8);
    file.write(reinterpret_cast<const char*>(head), sizeof(head));
    file.write("\x89PNG\r\n\x1a\n");
    // The rest a hole: a file of gigabytes costs no disk.
    file.resize(size);
}

} // namespace

// The tiles kept between visits: the folder stays within its bytes whenever a tile is written,
// and a file larger than any tile is removed without being read.
class DiskCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void staysWithinItsBytesAtEveryWrite();
    void removesAFileLargerThanAnyTileUnread_data();
    void removesAFileLargerThanAnyTileUnread();
    void keepsNoTileLargerThanTheLimit();
    void countingTheFolderRemovesFilesLargerThanAnyTile();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void DiskCacheTest::staysWithinItsBytesAtEveryWrite() {
    const qint64 limit = 200 * kKiB;
    const TileDiskCache cache(m_folder->path(), limit);
    const QByteArray tile(20 * kKiB, 'x');
    for (int i = 0; i < 50; ++i) {
        cache.write(tileUrl(i), tile, freshForADay());
        QVERIFY2(folderBytes(m_folder->path()) <= limit, qPrintable(QString("after tile %1").arg(i)));
    }
    // The latest tile is kept; the oldest went.
    QVERIFY(cache.read(tileUrl(49), kNow).entry);
    QVERIFY(!cache.read(tileUrl(0), kNow).entry);
    // A copy of the cache (another thread's) counts the same folder.
    const TileDiskCache copy = cache;
    for (int i = 50; i < 60; ++i)
        (i % 2 ? cache : copy).write(tileUrl(i), tile, freshForADay());
    QVERIFY(folderBytes(m_folder->path()) <= limit);
}

void DiskCacheTest::removesAFileLargerThanAnyTileUnread_data() {
    QTest::addColumn<qint64>("size");
    QTest::newRow("64 MiB") << qint64(64) * kKiB * kKiB;
    QTest::newRow("2 GiB") << qint64(2) * kKiB * kKiB * kKiB;
}

void DiskCacheTest::removesAFileLargerThanAnyTileUnread() {
    QFETCH(qint64, size);
    const TileDiskCache cache(m_folder->path());
    const QString path = m_folder->filePath(TileDiskCache::nameOf(tileUrl(1)));
    writeKeptTileOfSize(path, size);
    const TileDiskCache::Found found = cache.read(tileUrl(1), kNow);
    QVERIFY(!found.entry);
    QCOMPARE(found.removed, QString("larger than any tile"));
    QVERIFY(!QFile::exists(path));
}

void DiskCacheTest::keepsNoTileLargerThanTheLimit() {
    const TileDiskCache cache(m_folder->path());
    cache.write(tileUrl(1), QByteArray(100, 'x'), freshForADay());
    QVERIFY(cache.read(tileUrl(1), kNow).entry);
    // What replaces the kept tile is too large to keep: neither stays.
    cache.write(tileUrl(1), QByteArray(kMaxTileBytes + 1, 'x'), freshForADay());
    QVERIFY(!cache.read(tileUrl(1), kNow).entry);
    QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
    // The largest tile is kept whole.
    cache.write(tileUrl(2), QByteArray(kMaxTileBytes, 'x'), freshForADay());
    const auto largest = cache.read(tileUrl(2), kNow).entry;
    if (!largest)
        QFAIL("the largest tile is not kept");
    QCOMPARE(largest->bytes.size(), kMaxTileBytes);
}

void DiskCacheTest::countingTheFolderRemovesFilesLargerThanAnyTile() {
    const TileDiskCache cache(m_folder->path());
    cache.write(tileUrl(1), QByteArray(100, 'x'), freshForADay());
    const QString large = m_folder->filePath(TileDiskCache::nameOf(tileUrl(2)));
    writeKeptTileOfSize(large, 3 * kKiB * kKiB);
    cache.prune();
    QVERIFY(!QFile::exists(large));
    QVERIFY(cache.read(tileUrl(1), kNow).entry);
}

QTEST_GUILESS_MAIN(DiskCacheTest)
#include "test_mapview_disk_cache.moc"
