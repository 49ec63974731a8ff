/*
 * Sends key events straight to the view and runs the event loop until a filter on the viewport
 * sees the answer being painted. The constructor brings the app to its search screen before
 * installing that filter. `type` arms the filter before each key that searches and disarms it
 * after, while `erase` leaves it unarmed. Both keep `m_typed` in step with the input, which
 * decides whether a key searches at all. A step that fails or takes too long in `type` ends the
 * process.
 */
#include "SearchScreenKeys.h"

#include "ConferenceApp.h"
#include "Device.h"
#include "SearchQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>

// Hears the view's paints: whether one began once the answer awaited had been handled, after
// which the paint under way draws it, when it began on the key's timer, and how many there were.
class PaintWatch : public QObject {
public:
    // Empty between timed keys, when paints are counted but none is taken for an answer. `key`
    // must be set whenever this is.
    std::function<bool()> answered;
    const QElapsedTimer* key = nullptr;
    bool drawn = false;
    qint64 drawingBeganNs = 0;
    quint64 paints = 0;

protected:
    // A filter runs before the viewport gets the event, so the time taken here is the paint's
    // beginning. The base class returns false, which lets the paint go ahead.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (!drawn && answered && answered()) {
                drawn = true;
                drawingBeganNs = key->nsecsElapsed();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

namespace {

// A key is given this long to have its results drawn before the benchmark stops.
constexpr int kGiveUpMs = 10000;

} // namespace

// The app is built on the device's services, so the device is made first and, as members die in
// reverse order, destroyed last.
SearchScreenKeys::SearchScreenKeys(const QString& package, const QString& storage)
    : m_device(std::make_unique<platform::Device>(
          platform::DeviceOptions{{480, 800},
                                  platform::AppFolders(package, storage),
                                  {},
                                  QStringLiteral("none"),
                                  QDateTime(QDate(2012, 4, 16), QTime(9, 30)),
                                  true}))
    , m_app(std::make_unique<ConferenceApp>(m_device->services()))
    , m_paints(std::make_unique<PaintWatch>())
    , m_indexFile(storage + QStringLiteral("/search.db")) {
    if (const QStringList problems = m_device->loadLayouts(m_app->layoutNeeds()); !problems.isEmpty())
        qFatal("the package's layouts do not fit the app: %s", qPrintable(problems.join("; ")));
    m_app->start();
    m_device->view().show();
    settle();
    if (m_app->onShow() != ScreenId::Main)
        qFatal("the app did not come to its main menu");
    m_app->openExtra(ScreenId::Search);
    settle();
    if (m_app->onShow() != ScreenId::Search)
        qFatal("the search screen did not open");
    m_device->view().viewport()->installEventFilter(m_paints.get());
}

SearchScreenKeys::~SearchScreenKeys() {
    m_device->view().viewport()->removeEventFilter(m_paints.get());
}

QString SearchScreenKeys::indexFile() const {
    return m_indexFile;
}

void SearchScreenKeys::type(const QString& text,
                            const std::function<void(const QString& typed, const KeyTimes& times)>& drawn) {
    platform::Activity& activity = m_device->activity();
    for (const QChar ch : text) {
        // The key code comes from the upper-case letter, so 'a' gives Qt::Key_A, while the event's
        // text keeps the case typed.
        const int qtKey =
            ch == QLatin1Char(' ') ? Qt::Key_Space : QKeySequence(QString(ch).toUpper())[0].key();
        m_typed += ch;
        const QString typed = m_typed;
        // Without an expression there is no answer to wait for: the key is still sent, but it is
        // not timed or reported.
        if (!searchExpression(typed)) {
            press(qtKey, QString(ch));
            settle();
            continue;
        }
        // The key's search begins work on the index's connection, and its answer ends it before
        // the screen hears it.
        const quint64 begun = activity.begun();
        // No work is outstanding before the search starts either, so the count of work begun tells
        // the two apart. With `begun` at 7, a paint at 7 begun and 0 outstanding only shows the
        // letter; one at 8 and 0 has the answer.
        m_paints->answered = [&activity, begun] {
            return activity.begun() > begun && activity.outstanding() == 0;
        };
        m_paints->drawn = false;
        bool gaveUp = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&gaveUp] { gaveUp = true; });
        // Its timeout also wakes the wait below, which would otherwise block for as long as no
        // event came.
        limit.start(kGiveUpMs);
        QElapsedTimer took;
        m_paints->key = &took;
        took.start();
        press(qtKey, QString(ch));
        const qint64 handledNs = took.nsecsElapsed();
        // As the event loop runs, waiting for events when there are none.
        while (!m_paints->drawn && !gaveUp)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Read once the event loop has returned, so the paint is complete. With 6 ms drawn, 1
        // handled and 4 painting, the caller works out 3 ms until the paint and 2 ms of paint.
        const KeyTimes times{static_cast<double>(took.nsecsElapsed()) / 1e6,
                             static_cast<double>(handledNs) / 1e6,
                             static_cast<double>(m_paints->drawingBeganNs) / 1e6};
        // The timer is local to this turn of the loop, so the watch must let go of it before the
        // turn ends.
        m_paints->answered = nullptr;
        m_paints->key = nullptr;
        if (gaveUp)
            qFatal("the results for \"%s\" were not drawn within %d ms", qPrintable(typed), kGiveUpMs);
        // The results are drawn in one paint; one more would be part of the key, uncounted.
        const quint64 paints = m_paints->paints;
        settle();
        if (m_paints->paints != paints)
            qFatal("the results for \"%s\" took more than one paint", qPrintable(typed));
        // The clock has been read and the screen is idle, so the callback can do slow work of its
        // own without adding to the key's time.
        drawn(typed, times);
    }
}

void SearchScreenKeys::erase() {
    // One Backspace for each character recorded; with nothing typed, no key is sent.
    for (; !m_typed.isEmpty(); m_typed.chop(1)) {
        press(Qt::Key_Backspace, QString());
        settle();
    }
}

SearchScreenKeys::Shown SearchScreenKeys::shown() const {
    const QJsonObject search = m_app->state().value(QStringLiteral("search")).toObject();
    return {search.value(QStringLiteral("query")).toString(),
            search.value(QStringLiteral("results")).toArray().size()};
}

void SearchScreenKeys::press(int qtKey, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(&m_device->view(), &event);
}

void SearchScreenKeys::settle() {
    QElapsedTimer limit;
    limit.start();
    while (m_device->activity().outstanding() > 0 && limit.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // processEvents alone can leave deferred deletions waiting, so they are sent explicitly; the
    // last call handles what they post.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
