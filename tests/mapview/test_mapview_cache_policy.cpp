/*
 * Runs a table of response headers through cachePolicyOf() and checks the policy that comes back.
 * Each row holds the Cache-Control, Expires and ETag bytes together with the outcome wanted: keep
 * the answer or not, and a lifetime in milliseconds. policies_data() fills the table and QtTest
 * then runs policies() once per row. The present time is passed in as the fixed kNow, so the
 * Expires rows give the same result on whatever day the test runs.
 */
#include "CachePolicy.h"

#include <QtTest>

using namespace mapview;

// What a tile answer's headers let the disk cache do: keep it or not, and for how long without
// asking the server again.
class CachePolicyTest : public QObject {
    Q_OBJECT

private slots:
    void policies_data();
    void policies();
};

namespace {

// 2026-12-24 12:00:00 UTC.
constexpr qint64 kNow = 1798113600000;

} // namespace

// In these rows an answer is kept when it has a lifetime left or a tag to ask again with, unless
// no-store forbids it.
void CachePolicyTest::policies_data() {
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<QByteArray>("expires");
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<bool>("store");
    QTest::addColumn<qint64>("freshForMs"); // 0: every use asks first

    const QByteArray tag = "\"t-14-1\"";
    QTest::newRow("max-age") << QByteArray("max-age=3600") << QByteArray() << tag << true << 3600000LL;
    QTest::newRow("public, max-age") << QByteArray("public, max-age=86400") << QByteArray() << QByteArray()
                                     << true << 86400000LL;
    QTest::newRow("directives in capitals")
        << QByteArray("Public, MAX-AGE=60") << QByteArray() << QByteArray() << true << 60000LL;
    QTest::newRow("no-store") << QByteArray("no-store, max-age=3600") << QByteArray() << tag << false << 0LL;
    QTest::newRow("no-cache with a tag") << QByteArray("no-cache") << QByteArray() << tag << true << 0LL;
    QTest::newRow("no-cache without a tag")
        << QByteArray("no-cache") << QByteArray() << QByteArray() << false << 0LL;
    QTest::newRow("max-age=0 with a tag") << QByteArray("max-age=0") << QByteArray() << tag << true << 0LL;
    QTest::newRow("unreadable max-age")
        << QByteArray("max-age=soon") << QByteArray() << QByteArray() << false << 0LL;
    QTest::newRow("negative max-age") << QByteArray("max-age=-5") << QByteArray() << tag << true << 0LL;
    // In milliseconds this header would come to about 1e20, more than a qint64 holds. The expected
    // cap is 366 days, 31622400000 ms, which is past 32 bits as well, hence the LL.
    QTest::newRow("a lifetime past a year is a year")
        << QByteArray("max-age=99999999999999999") << QByteArray() << QByteArray() << true
        << 366LL * 24 * 3600 * 1000;
    // One hour after kNow's 12:00, so 3600000 ms.
    QTest::newRow("Expires ahead") << QByteArray() << QByteArray("Thu, 24 Dec 2026 13:00:00 GMT")
                                   << QByteArray() << true << 3600000LL;
    QTest::newRow("Expires past") << QByteArray() << QByteArray("Thu, 24 Dec 2026 11:00:00 GMT") << tag
                                  << true << 0LL;
    QTest::newRow("unreadable Expires") << QByteArray() << QByteArray("0") << QByteArray() << false << 0LL;
    // Expires alone would give an hour; the 60 seconds of max-age win.
    QTest::newRow("max-age over Expires")
        << QByteArray("max-age=60") << QByteArray("Thu, 24 Dec 2026 13:00:00 GMT") << QByteArray() << true
        << 60000LL;
    QTest::newRow("no headers, a tag") << QByteArray() << QByteArray() << tag << true << 0LL;
    QTest::newRow("no headers at all") << QByteArray() << QByteArray() << QByteArray() << false << 0LL;
}

void CachePolicyTest::policies() {
    QFETCH(QByteArray, cacheControl);
    QFETCH(QByteArray, expires);
    QFETCH(QByteArray, etag);
    QFETCH(bool, store);
    QFETCH(qint64, freshForMs);
    const CachePolicy policy = cachePolicyOf(cacheControl, expires, etag, kNow);
    QCOMPARE(policy.store, store);
    // A policy without a lifetime has the plain value 0 here, not kNow + 0.
    QCOMPARE(policy.freshUntilMs, freshForMs == 0 ? 0 : kNow + freshForMs);
    QCOMPARE(policy.etag, etag);
}

QTEST_APPLESS_MAIN(CachePolicyTest)
#include "test_mapview_cache_policy.moc"
