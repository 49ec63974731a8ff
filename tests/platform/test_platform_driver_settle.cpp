// The driver's `settle` against a chain of asynchronous steps, each of which begins and ends
// within one pass of the event loop and queues the next: the start-up load is such a chain.

#include "display/Stage.h"
#include "driver/AppIntrospection.h"
#include "driver/ScriptDriver.h"
#include "driver/ScriptLines.h"
#include "input/DeviceView.h"
#include "system/Activity.h"
#include "time/VirtualClock.h"

#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

using namespace platform;

namespace {

// A chain of steps: each one's work begins, ends on the next pass of the event loop, and then
// queues the next step.
class Chain : public AppIntrospection {
public:
    Chain(Activity& activity, int steps)
        : m_activity(activity)
        , m_steps(steps) {}

    void step() {
        m_activity.begin();
        QTimer::singleShot(0, &m_activity, [this] {
            m_activity.end();
            if (++m_done < m_steps)
                QMetaObject::invokeMethod(
                    &m_activity, [this] { step(); }, Qt::QueuedConnection);
        });
    }

    QJsonValue screenId() const override { return {}; }
    QJsonValue screenLabel() const override { return {}; }
    QJsonObject state() const override { return {{"done", m_done}}; }

private:
    Activity& m_activity;
    int m_steps;
    int m_done = 0;
};

} // namespace

class DriverSettleTest : public QObject {
    Q_OBJECT

private slots:
    void settleWaitsForTheWholeChain() {
        constexpr int kSteps = 40;
        Stage stage(QSize(480, 800));
        DeviceView view(stage);
        VirtualClock clock(QDateTime(QDate(2012, 4, 16), QTime(9, 30)));
        Activity activity;
        Chain chain(activity, kSteps);
        QTemporaryFile script;
        QVERIFY(script.open());
        script.write("settle\nstate\n");
        script.flush();
        const auto lines = ScriptLines::open(script.fileName());
        QVERIFY2(lines.ok(), qPrintable(lines.problem()));
        QString printed;
        QTextStream out(&printed);
        ScriptDriver driver(stage, view, clock, activity, chain, out);

        // Queued, as every later step is: no work is under way when the settling begins.
        QMetaObject::invokeMethod(
            &activity, [&chain] { chain.step(); }, Qt::QueuedConnection);
        QCOMPARE(driver.run(*lines.value()), 0);
        const QJsonObject state = QJsonDocument::fromJson(printed.toUtf8()).object();
        QCOMPARE(state.value("done").toInt(), kSteps);
        QCOMPARE(activity.outstanding(), 0);
    }
};

QTEST_MAIN(DriverSettleTest)
#include "test_platform_driver_settle.moc"
