/*
 * Reads a script line by line, splits each line into words and runs it as one command, which
 * either succeeds or returns a problem that ends the run with code 2. Touches and keys become Qt
 * events sent synchronously to the view or its viewport, so the app may end itself while a command
 * is still sending them. That sets m_exited, which the sending loops check between events and the
 * run checks after each command. Time in the app moves through the virtual clock, by advance and
 * drag, while settle waits in real time for outstanding work. Results and app events go out as
 * JSON objects, one to a line.
 */
#include "driver/ScriptDriver.h"

#include "display/Look.h"
#include "display/Stage.h"
#include "driver/AccessibleDump.h"
#include "driver/AppIntrospection.h"
#include "driver/ScriptLines.h"
#include "driver/TreeDump.h"
#include "input/DeviceView.h"
#include "system/Activity.h"
#include "system/Notifier.h"
#include "time/VirtualClock.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTimer>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Real milliseconds, measured by a QElapsedTimer and not by the virtual clock.
constexpr int kSettleLimitMs = 10000;
constexpr int kDefaultDragSteps = 10;
// The bounds of the values a line may give, each far beyond what a script needs, so that a slip
// of the keyboard is an error instead of a run of hours or a value wrapped round. A day of
// virtual time covers any run through the conference and takes seconds at most to step through.
constexpr qint64 kLongestAdvanceMs = qint64{24} * 60 * 60 * 1000;
// A drag moves once per step: ten thousand steps is a move every 0.1 ms of a one-second drag.
constexpr qint64 kMostDragSteps = 10000;
// Touch point ids are ints to the platform; a larger number would silently become another id.
constexpr qint64 kLargestPointId = std::numeric_limits<int>::max();
// Ten times the largest screen in every direction: a touch off the screen stays a touch, and
// the moves of a drag stay finite numbers that convert to pixels.
constexpr double kFarthestCoordinate = 100000;

bool toCoordinate(const QString& word, double& out) {
    bool ok = false;
    out = word.toDouble(&ok);
    return ok && std::isfinite(out) && std::abs(out) <= kFarthestCoordinate;
}

// Takes whole decimal numbers with both ends of the range included. A word such as "1.5", or a
// number too large for 64 bits, clears ok and is refused.
bool toCount(const QString& word, qint64& out, qint64 min, qint64 max) {
    bool ok = false;
    out = word.toLongLong(&ok);
    return ok && out >= min && out <= max;
}

// Returns 0 when no key has the name, which the caller reports as an unknown key. The two short
// names and single characters are settled before the search through Qt's enum: "a" becomes "A" and
// then Qt::Key_A, while "pagedown" is compared as "Key_pagedown" and matches Key_PageDown.
int qtKeyFor(const QString& name) {
    if (name == "back")
        return Qt::Key_Back;
    if (name == "menu")
        return Qt::Key_Menu;
    if (name.size() == 1 && name.at(0).isLetterOrNumber())
        return QKeySequence(name.toUpper())[0].key();
    // Qt's names run words together in mixed case (Key_PageDown): any case of the name is taken.
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    const QString enumName = QStringLiteral("Key_") + name;
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (enumName.compare(QLatin1String(keys.key(i)), Qt::CaseInsensitive) == 0)
            return keys.value(i);
    }
    return 0;
}

} // namespace

// Everything but the look is held by reference, and the look by a plain pointer that may be null,
// so all of them must outlive the driver.
ScriptDriver::ScriptDriver(Stage& stage, DeviceView& view, VirtualClock& clock, Activity& activity,
                           const AppIntrospection& app, QTextStream& out, const Look* look)
    : m_stage(stage)
    , m_view(view)
    , m_clock(clock)
    , m_activity(activity)
    , m_app(app)
    , m_out(out)
    , m_look(look) {}

// The compact form keeps an object on one line, and the flush lets a program that feeds the script
// read each answer before it sends the next command.
void ScriptDriver::print(const QJsonObject& object) {
    m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    m_out.flush();
}

void ScriptDriver::openUri(const QString& uri, const QString& target) {
    // A null target is written as JSON null, while an empty one stays an empty string, so a reader
    // can tell the two apart.
    print({{"event", "openURI"},
           {"uri", uri},
           {"target", target.isNull() ? QJsonValue() : QJsonValue(target)}});
}

void ScriptDriver::notification(const Notification& notification) {
    print({{"event", "notification"},
           {"summary", notification.summary},
           {"body", notification.body},
           {"sessionID", static_cast<qint64>(notification.sessionID)}});
}

int ScriptDriver::run(ScriptLines& script) {
    int lineNumber = 0;
    QString line;
    while (script.next(line)) {
        // Blank lines and comments count too, so the number in an error is the line's place in the
        // script.
        ++lineNumber;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QStringList words = trimmed.split(' ', Qt::SkipEmptyParts);
        bool quit = false;
        const Done done = execute(words, trimmed, quit);
        // A failed command ends the run with 2 even if the app has also ended itself, since this
        // check comes before the one for the exit.
        if (!done) {
            print({{"error", done.problem()}, {"line", lineNumber}});
            return 2;
        }
        if (m_exited) {
            print({{"event", "exit"}});
            return 0;
        }
        if (quit)
            return 0;
    }
    return 0;
}

// Gets the line both as words and whole: type and screenshot take their argument from the line, so
// that spaces inside a text or a file name survive the split. The flag quit is set only by the
// quit command.
Done ScriptDriver::execute(const QStringList& words, const QString& line, bool& quit) {
    static const QStringList kCommands{"touch",   "tap",        "drag", "key",   "type",
                                       "advance", "settle",     "dump", "state", "screenshot",
                                       "quit",    "accessible", "act"};
    const QString& command = words.first();
    // Checked first, so that a misspelt command is reported as unknown and not as one with wrong
    // arguments. It also lets the end of this function treat whatever is left as quit; a new
    // command needs both an entry in this list and a branch of its own.
    if (!kCommands.contains(command))
        return Done::failure(QStringLiteral("unknown command %1").arg(command));
    if (command == "touch")
        return touch(words);
    if (command == "tap")
        return tap(words);
    if (command == "drag")
        return drag(words);
    if (command == "key")
        return key(words);
    // The text starts after the first space, so "type  a" with two spaces types a space and then
    // an a. Spaces at the end of the line were trimmed before.
    if (command == "type")
        return words.size() < 2 ? Done::failure(QStringLiteral("type needs a text"))
                                : type(line.mid(line.indexOf(' ') + 1));
    if (command == "advance") {
        qint64 ms = 0;
        if (words.size() != 2 || !toCount(words.at(1), ms, 0, kLongestAdvanceMs))
            return Done::failure(
                QStringLiteral("advance needs a number of milliseconds from 0 to %1").arg(kLongestAdvanceMs));
        m_clock.advance(ms);
        return {};
    }
    if (command == "act")
        return act(words);
    // The commands that take words of their own have returned by now, except screenshot, which
    // checks its file name below.
    if (words.size() != 1 && command != "screenshot")
        return Done::failure(QStringLiteral("%1 takes no arguments").arg(command));
    if (command == "settle") {
        settle();
        return {};
    }
    if (command == "dump") {
        print({{"screenID", m_app.screenId()},
               {"screen", m_app.screenLabel()},
               {"colorScheme", schemeName(m_look ? m_look->scheme() : ColorScheme::Light)},
               {"elements", dumpTree(m_stage.root())}});
        return {};
    }
    if (command == "accessible")
        return accessible();
    if (command == "state") {
        print(m_app.state());
        return {};
    }
    if (command == "screenshot")
        return words.size() < 2 ? Done::failure(QStringLiteral("screenshot needs a file name"))
                                : screenshot(line.mid(line.indexOf(' ') + 1));
    quit = true;
    return {};
}

// Asked for anew at each command instead of being kept; it may be null, and both callers check for
// that.
QAccessibleInterface* ScriptDriver::windowInterface() {
    return QAccessible::queryAccessibleInterface(&m_view);
}

Done ScriptDriver::accessible() {
    QAccessibleInterface* window = windowInterface();
    if (!window)
        return Done::failure(QStringLiteral("the window has no accessible interface"));
    // The window's own corner is the origin, so the rectangles do not depend on where the window
    // stands on the desktop.
    print({{"accessible", dumpAccessible(*window, window->rect().topLeft())}});
    return {};
}

Done ScriptDriver::act(const QStringList& words) {
    if (words.size() < 3)
        return Done::failure(QStringLiteral("act needs the name of an accessible object and an action"));
    // The last word is the action and all between it and the command is the name: "act Sign in
    // press" looks for "Sign in" and runs "press". The words are joined by single spaces, so a run
    // of spaces in the line counts as one.
    const QString name = words.mid(1, words.size() - 2).join(' ');
    const QString& action = words.last();
    QAccessibleInterface* window = windowInterface();
    QAccessibleInterface* object = window ? findAccessible(*window, name) : nullptr;
    if (!object)
        return Done::failure(QStringLiteral("no accessible object is named %1").arg(name));
    // A screen reader acts where a finger could: on nothing hidden, and on nothing out of view
    // (a dialog waiting above the screen, a part under a dialog, a row scrolled away).
    if (object->state().invisible)
        return Done::failure(QStringLiteral("%1 is not shown").arg(name));
    if (object->state().offscreen)
        return Done::failure(QStringLiteral("%1 is out of view").arg(name));
    // An object without an action interface is treated as one that offers an empty list, so the
    // search below fails and the pointer is not used when it is null.
    QAccessibleActionInterface* actions = object->actionInterface();
    const QStringList offered = actions ? actions->actionNames() : QStringList();
    const auto it = std::find_if(offered.begin(), offered.end(), [&](const QString& a) {
        // An action of several words ("Scroll Down") is named as one ("ScrollDown").
        return QString(a).remove(QLatin1Char(' ')).compare(action, Qt::CaseInsensitive) == 0;
    });
    if (it == offered.end())
        return Done::failure(
            offered.isEmpty()
                ? QStringLiteral("%1 offers no actions").arg(name)
                : QStringLiteral("%1 offers no action %2, only %3").arg(name, action, offered.join(", ")));
    // Passes the name as the object offers it, not as the script spelt it.
    actions->doAction(*it);
    return {};
}

// Sends one touch point, with kind 0 for a press, 1 for a move and any other value for a release.
// The global position matters because the view works out the place on the stage from it. The event
// is handled before this returns, so m_exited may have changed by then.
void ScriptDriver::sendTouch(int kind, int id, QPointF pos) {
    const auto state = kind == 0   ? QEventPoint::Pressed
                       : kind == 1 ? QEventPoint::Updated
                                   : QEventPoint::Released;
    const auto type = kind == 0 ? QEvent::TouchBegin : kind == 1 ? QEvent::TouchUpdate : QEvent::TouchEnd;
    QWidget* viewport = m_view.viewport();
    const QPointF global = viewport->mapToGlobal(pos);
    QEventPoint point(id, state, pos, global);
    QTouchEvent event(type, DeviceView::scriptedTouchScreen(), Qt::NoModifier, {point});
    QCoreApplication::sendEvent(viewport, &event);
}

Done ScriptDriver::touch(const QStringList& words) {
    double x = 0;
    double y = 0;
    qint64 id = 0;
    // The point id stays 0 when the fifth word is left out, the same id that tap and drag use.
    if (words.size() < 4 || words.size() > 5 || !toCoordinate(words.at(2), x) ||
        !toCoordinate(words.at(3), y) || (words.size() == 5 && !toCount(words.at(4), id, 0, kLargestPointId)))
        return Done::failure(
            QStringLiteral("touch needs begin, move or end, X and Y from -%1 to %1 and an optional point id "
                           "from 0 to %2")
                .arg(kFarthestCoordinate)
                .arg(kLargestPointId));
    const QString& phase = words.at(1);
    const int kind = phase == "begin" ? 0 : phase == "move" ? 1 : phase == "end" ? 2 : -1;
    if (kind < 0)
        return Done::failure(QStringLiteral("touch needs begin, move or end, not %1").arg(phase));
    sendTouch(kind, static_cast<int>(id), QPointF(x, y));
    return {};
}

Done ScriptDriver::tap(const QStringList& words) {
    double x = 0;
    double y = 0;
    if (words.size() != 3 || !toCoordinate(words.at(1), x) || !toCoordinate(words.at(2), y))
        return Done::failure(QStringLiteral("tap needs X and Y from -%1 to %1").arg(kFarthestCoordinate));
    sendTouch(0, 0, QPointF(x, y));
    // The press alone may have ended the app, in which case no release is sent. No virtual time
    // passes between the two.
    if (!m_exited)
        sendTouch(2, 0, QPointF(x, y));
    return {};
}

Done ScriptDriver::drag(const QStringList& words) {
    double c[4] = {};
    qint64 ms = 0;
    qint64 steps = kDefaultDragSteps;
    // Once ok is false the loop and the later checks are skipped, so no word is read past the end
    // of a list that is too short.
    bool ok = words.size() == 6 || words.size() == 7;
    for (int i = 0; ok && i < 4; ++i)
        ok = toCoordinate(words.at(i + 1), c[i]);
    ok = ok && toCount(words.at(5), ms, 0, kLongestAdvanceMs) &&
         (words.size() == 6 || toCount(words.at(6), steps, 1, kMostDragSteps));
    if (!ok)
        return Done::failure(
            QStringLiteral("drag needs X1 Y1 X2 Y2 from -%1 to %1, MS from 0 to %2 and an optional number of "
                           "steps from 1 to %3")
                .arg(kFarthestCoordinate)
                .arg(kLongestAdvanceMs)
                .arg(kMostDragSteps));
    const QPointF from(c[0], c[1]);
    const QPointF to(c[2], c[3]);
    sendTouch(0, 0, from);
    qint64 elapsed = 0;
    for (qint64 i = 1; i <= steps && !m_exited; ++i) {
        // Each due time is worked out from the start, so rounding does not add up: 100 ms in 3
        // steps falls due at 33, 66 and 100, advancing by 33, 33 and 34. At the largest values
        // allowed the product is 864 billion, well within 64 bits.
        const qint64 due = ms * i / steps;
        m_clock.advance(due - elapsed);
        elapsed = due;
        const double f = static_cast<double>(i) / static_cast<double>(steps);
        // Sent after the clock has moved, so that the app sees the move at its due time. The last
        // step has f = 1 and lands on the end point, where the release follows with no further
        // time passing.
        sendTouch(1, 0, from + (to - from) * f);
    }
    if (!m_exited)
        sendTouch(2, 0, to);
    return {};
}

Done ScriptDriver::key(const QStringList& words) {
    if (words.size() != 2)
        return Done::failure(QStringLiteral("key needs one key name"));
    // Lower case lets "Back" match the short names too, and it makes "key A" send the text "a".
    const QString name = words.at(1).toLower();
    const int qtKey = qtKeyFor(name);
    if (qtKey == 0)
        return Done::failure(QStringLiteral("unknown key %1").arg(words.at(1)));
    // Only a single character carries text; a named key such as "enter" is known to the app by its
    // key code alone.
    const QString text = name.size() == 1 ? name : QString();
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&m_view, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&m_view, &release);
    return {};
}

Done ScriptDriver::type(const QString& text) {
    for (const QChar ch : text) {
        // A character that is neither a letter nor a digit has no key code looked up and reaches
        // the app through the event's text: "a!" sends Key_A with "a", then Key_unknown with "!".
        const int qtKey =
            ch.isLetterOrNumber() ? QKeySequence(QString(ch).toUpper())[0].key() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(&m_view, &press);
        if (m_exited)
            break;
    }
    return {};
}

Done ScriptDriver::screenshot(const QString& file) {
    const QImage image = m_stage.grab();
    // The format is given outright, so the file is a PNG whatever its name ends in. The error
    // shows the absolute path because a relative one depends on the working directory.
    if (!image.save(file, "PNG"))
        return Done::failure(
            QStringLiteral("cannot write the screenshot %1").arg(QFileInfo(file).absoluteFilePath()));
    return {};
}

// Returns after three idle passes in a row, when the app has ended itself, or when the time limit
// has passed; giving up is logged as a warning and does not fail the script.
void ScriptDriver::settle() {
    QElapsedTimer waited;
    waited.start();
    int idlePasses = 0;
    quint64 begun = m_activity.begun();
    while (idlePasses < 3) {
        QCoreApplication::sendPostedEvents();
        // Qt holds deferred deletions back until control returns to a suitable event loop, so they
        // are asked for by their type here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_exited)
            return;
        // A pass is idle only when nothing began in it either: a quick step can begin and end
        // within one pass and leave the next step queued for the pass after.
        const bool began = m_activity.begun() != begun;
        begun = m_activity.begun();
        if (m_activity.outstanding() == 0 && !began) {
            ++idlePasses;
            continue;
        }
        // Any work starts the count again. The limit is looked at only after a busy pass, so a run
        // of idle passes can still complete once the time is over.
        idlePasses = 0;
        if (waited.elapsed() > kSettleLimitMs) {
            qWarning("settle: work still under way after %d ms", kSettleLimitMs);
            return;
        }
        // Work under way may need real time, so this waits about a millisecond in an event loop
        // instead of spinning. When work merely began and ended within the pass, the next pass
        // follows at once.
        if (m_activity.outstanding() > 0) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
}

} // namespace platform
