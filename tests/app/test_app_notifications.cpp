// A reminder through the app on a real session bus (a dbus-daemon of the test's own): with a
// notification service on it, the reminder goes there and its default action opens the session
// over whatever is on show; without one, the bar tells the same on the screen, and a tap on it
// opens the session. The app runs in the test's process on the virtual clock, its desktop
// notifications going to the bus as on a desktop.

#include "InProcessApp.h"
#include "StandInNotifications.h"
#include "StandInPortal.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "time/VirtualClock.h"

#include <QTest>

namespace {

constexpr int kWaitMs = 10000;
// Monday's "Scaling a Backend from One Server to Many", at 10:15 AM in Room 204.
constexpr std::uint32_t kSession = 1018;

} // namespace

class NotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!m_bus.isRunning())
            QSKIP(PortalOnABus::kNoBus);
        // The app's connections to the session bus reach the test's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    }

    void withoutAServiceTheBarTellsAndOpensTheSession() {
        InProcessApp guide(qEnvironmentVariable("QUILLON_PACKAGE"));
        QVERIFY(starAndReachTheReminder(guide, ScreenId::Speakers));
        QTRY_VERIFY_WITH_TIMEOUT(guide.device().stage().root().find("noticeBar"), kWaitMs);
        platform::Element& bar = *guide.device().stage().root().find("noticeBar");
        QCOMPARE(bar.find("noticeBarSummary_txt")->plainText(),
                 QString("Scaling a Backend from One Server to Many"));
        QCOMPARE(bar.find("noticeBarBody_txt")->plainText(), QString("Starts at 10:15 AM in Room 204"));
        // Over the speakers, on show still.
        QCOMPARE(guide.app().onShow(), ScreenId::Speakers);
        guide.device().stage().tapOn(bar);
        QCOMPARE(guide.app().onShow(), ScreenId::Details);
        QCOMPARE(guide.app().currentSession().sessionID, kSession);
        QVERIFY(!guide.device().stage().root().find("noticeBar"));
        // Back to where the attendee was.
        guide.app().leaveSession();
        QCOMPARE(guide.app().onShow(), ScreenId::Speakers);
    }

    void theDefaultActionOpensTheSession() {
        StandInNotifications service;
        QDBusConnection connection = m_bus.connect("service");
        QVERIFY(service.serve(connection));
        InProcessApp guide(qEnvironmentVariable("QUILLON_PACKAGE"));
        QVERIFY(starAndReachTheReminder(guide, ScreenId::Main));
        QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, kWaitMs);
        QCOMPARE(service.calls.first().summary, QString("Scaling a Backend from One Server to Many"));
        QCOMPARE(service.calls.first().body, QString("Starts at 10:15 AM in Room 204"));
        QVERIFY(!guide.device().stage().root().find("noticeBar"));
        QVERIFY(service.send("ActionInvoked", {uint{101}, QString("default")}));
        QTRY_COMPARE_WITH_TIMEOUT(guide.app().onShow(), std::optional(ScreenId::Details), kWaitMs);
        QCOMPARE(guide.app().currentSession().sessionID, kSession);
        guide.app().leaveSession();
        QCOMPARE(guide.app().onShow(), ScreenId::Main);
        service.withdraw();
    }

private:
    // Stars the session, shows the screen and moves the clock to the reminder, 10 minutes before
    // the start.
    static bool starAndReachTheReminder(InProcessApp& guide, ScreenId screen) {
        if (!guide.reachMainMenu())
            return false;
        const std::vector<SessionVO>& monday = guide.app().programme().day(1);
        const auto found = std::find_if(monday.begin(), monday.end(),
                                        [](const SessionVO& s) { return s.sessionID == kSession; });
        if (found == monday.end())
            return false;
        guide.openSession(1, static_cast<std::size_t>(found - monday.begin()));
        guide.app().toggleFavorite([] {}, [](const platform::SqlError&) {});
        // The reminders begin once the main menu's first frame is out.
        QCoreApplication::processEvents();
        guide.app().showScreen(screen);
        guide.device().virtualClock()->advance(qint64{35} * 60 * 1000);
        return true;
    }

    SessionBus m_bus;
};

QTEST_MAIN(NotificationsTest)
#include "test_app_notifications.moc"
