// The desktop's colour scheme through its portal: the value of the appearance setting as the
// portal gives it, read into a scheme or into nothing, and the reader on a real session bus of
// the test's own, with a stand-in portal of the test's that answers, changes the setting,
// answers nonsense, never answers or is not there at all.

#include "StandInPortal.h"
#include "system/AppearancePortal.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using platform::AppearancePortal;
using platform::ColorScheme;

Q_DECLARE_METATYPE(std::optional<ColorScheme>)

namespace {

// Long beside a bus's round trip, short beside the test's patience: the silent portal's case waits for it.
constexpr int kReadTimeoutMs = 500;

QVariant wrapped(const QVariant& value, int times) {
    QVariant v = value;
    for (int i = 0; i < times; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

QString describe(const std::optional<ColorScheme>& scheme) {
    return scheme ? platform::schemeName(*scheme) : QStringLiteral("nothing");
}

} // namespace

class AppearancePortalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_onABus.start()); }

    void theSettingsValueSaysAScheme_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<ColorScheme>>("scheme");
        const std::optional<ColorScheme> dark = ColorScheme::Dark;
        const std::optional<ColorScheme> light = ColorScheme::Light;
        const std::optional<ColorScheme> nothing;
        QTest::newRow("prefer dark") << wrapped(1u, 2) << dark;
        QTest::newRow("prefer light") << wrapped(2u, 2) << light;
        QTest::newRow("no preference") << wrapped(0u, 2) << light;
        QTest::newRow("wrapped once, as ReadOne gives it") << wrapped(1u, 1) << dark;
        QTest::newRow("bare number") << QVariant(1u) << dark;
        QTest::newRow("an unknown preference") << wrapped(3u, 2) << nothing;
        QTest::newRow("the largest number") << wrapped(4294967295u, 2) << nothing;
        QTest::newRow("a signed number") << wrapped(1, 2) << nothing;
        QTest::newRow("a text") << wrapped(QStringLiteral("dark"), 2) << nothing;
        QTest::newRow("a digit as text") << wrapped(QStringLiteral("1"), 2) << nothing;
        QTest::newRow("a truth value") << wrapped(true, 2) << nothing;
        QTest::newRow("a list") << wrapped(QVariantList{1u}, 2) << nothing;
        QTest::newRow("no value at all") << QVariant() << nothing;
        QTest::newRow("an empty variant inside") << wrapped(QVariant(), 2) << nothing;
        QTest::newRow("wrapped too deep") << wrapped(1u, 6) << nothing;
    }

    void theSettingsValueSaysAScheme() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<ColorScheme>, scheme);
        QCOMPARE(describe(platform::schemeFromPortal(value)), describe(scheme));
    }

    void theFirstAnswerAndEveryChangeAreHeard() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        portal().answerWith(1u);
        AppearancePortal reader(bus().connect(QStringLiteral("dark-then-light")), kReadTimeoutMs);
        QSignalSpy heard(&reader, &AppearancePortal::schemeChanged);
        QVERIFY(reader.isReading());
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).at(0).value<ColorScheme>(), ColorScheme::Dark);
        QVERIFY(!reader.isReading());

        portal().change(2u);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.at(1).at(0).value<ColorScheme>(), ColorScheme::Light);
        // Another setting, and a value that says nothing, change nothing; the next real change
        // comes after them, so once it is heard they have been too.
        portal().change(1u, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"));
        portal().change(1u, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"));
        portal().change(QStringLiteral("dark"));
        portal().change(1u);
        QTRY_COMPARE(heard.size(), 3);
        QCOMPARE(heard.at(2).at(0).value<ColorScheme>(), ColorScheme::Dark);
    }

    void aNonsenseAnswerSaysNothing() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        portal().answerWith(QStringLiteral("dark"));
        AppearancePortal reader(bus().connect(QStringLiteral("nonsense")), kReadTimeoutMs);
        QSignalSpy heard(&reader, &AppearancePortal::schemeChanged);
        QTRY_VERIFY(!reader.isReading());
        QCOMPARE(heard.size(), 0);
    }

    void aSilentPortalIsWaitedForByNobody() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        portal().answerWith(std::nullopt);
        const int readsBefore = portal().reads();
        AppearancePortal reader(bus().connect(QStringLiteral("silent")), kReadTimeoutMs);
        QSignalSpy heard(&reader, &AppearancePortal::schemeChanged);
        // Made without waiting for an answer: the read is still on its way.
        QVERIFY(reader.isReading());
        QTRY_COMPARE(portal().reads(), readsBefore + 1);
        QTRY_VERIFY(!reader.isReading());
        QCOMPARE(heard.size(), 0);
        // A change still comes through once the read has given up.
        portal().change(1u);
        QTRY_COMPARE(heard.size(), 1);
    }

    void aBusWithoutAPortalSaysNothing() {
        if (!m_onABus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        portal().answerWith(1u);
        QDBusConnection portalBus = bus().connect(QStringLiteral("portal"));
        QVERIFY(portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
        AppearancePortal reader(bus().connect(QStringLiteral("no portal")), kReadTimeoutMs);
        QSignalSpy heard(&reader, &AppearancePortal::schemeChanged);
        QTRY_VERIFY(!reader.isReading());
        QCOMPARE(heard.size(), 0);
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void noBusIsNoPortal() {
        AppearancePortal reader(
            QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none")),
            kReadTimeoutMs);
        QVERIFY(!reader.isReading());
    }

private:
    SessionBus& bus() { return m_onABus.bus(); }
    StandInPortal& portal() { return m_onABus.portal(); }

    PortalOnABus m_onABus;
};

QTEST_MAIN(AppearancePortalTest)
#include "test_platform_appearance_portal.moc"
