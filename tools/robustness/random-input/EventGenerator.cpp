#include "EventGenerator.h"

namespace {

// Keys the driver names, Qt key names it looks up, single characters and names it refuses.
const QStringList kKeys{"back",   "back", "menu",  "Return", "Enter",    "Escape", "Space", "Backspace",
                        "Delete", "Tab",  "Up",    "Down",   "Left",     "Right",  "Home",  "End",
                        "F1",     "F2",   "F5",    "a",      "Z",        "7",      "0",     "Minus",
                        "Period", "Plus", "Comma", "PageUp", "PageDown", "Search", "Call"};
// Typed texts: badge numbers good and bad, words, characters from outside Latin-1, and searches
// with the full-text index's own syntax in them.
const QStringList kTexts{"57",
                         "1001",
                         "2012",
                         "4242",
                         "0",
                         "-1",
                         "99999999999999999999",
                         "1e300",
                         "12a",
                         "Ada",
                         "two words",
                         "Grüße",
                         "日本語",
                         "🙂",
                         "<b>x</b>",
                         "%s%n",
                         "'; DROP TABLE",
                         "\"",
                         "NEAR(a b)",
                         "sql*",
                         "-de",
                         "title:x",
                         "muller",
                         "syn"};

// Names of accessible objects on the screens (the extras sheet's, the attendee dialog's, which wait out of
// view until it slides in, and an answer of the survey among them), one that none has, and the actions of the
// accessibility interface with one that none offers.
const QStringList kAccessibleNames{"Schedule",
                                   "My Schedule",
                                   "Speakers",
                                   "Venue Map",
                                   "Sponsors",
                                   "About",
                                   "Back",
                                   "Next day",
                                   "Previous day",
                                   "Favourite",
                                   "Rate this session",
                                   "Text input",
                                   "Attendee ID",
                                   "Save",
                                   "Cancel",
                                   "Submit",
                                   "Was this session what you expected? Yes",
                                   "Choices",
                                   "More",
                                   "Close",
                                   "Search",
                                   "Now and next",
                                   "Restaurants",
                                   "List",
                                   "Undo",
                                   "What changed",
                                   "Off",
                                   "30 minutes",
                                   "Nobody here"};
// The entries of the extras sheet.
const QStringList kExtras{"Search",       "Now and next", "Restaurants",
                          "What changed", "Reminders",    "Export my schedule"};
const QStringList kAccessibleActions{"Press", "Press", "Toggle", "SetFocus", "Increase", "Jump"};

// From the main menu: the schedule, a session, its survey button, and the badge number typed
// and saved, which the stand-in service validates. The main menu and the dialog stand centred
// on the upright screen, and Save at the foot of the dialog, 40 above the bottom edge.
QStringList routeToTheSurvey(QSize device) {
    const QSize screen = device.width() > device.height() ? device.transposed() : device;
    const int centred = (screen.width() - 480) / 2;
    return {QStringLiteral("tap %1 225").arg(125 + centred),
            "tap 240 330",
            "tap 100 255",
            "advance 1000",
            QStringLiteral("tap %1 200").arg(240 + centred),
            "type 57",
            QStringLiteral("tap %1 %2").arg(120 + centred).arg(screen.height() - 40),
            "settle"};
}

} // namespace

EventGenerator::EventGenerator(quint64 seed, QSize screen)
    : m_random(seed)
    , m_screen(screen) {}

QString EventGenerator::coordinate(int extent) {
    // One in twenty off the screen, now and then far off it.
    if (below(20) == 0)
        return below(2) ? QString::number(-1 - below(2000))
                        : QString::number(extent + below(100000 - extent));
    return QString::number(below(extent));
}

QString EventGenerator::point() {
    return coordinate(m_screen.width()) + ' ' + coordinate(m_screen.height());
}

QString EventGenerator::touches() {
    // A new finger down, a move or an end of one that is down, or one of an id never begun.
    const int roll = below(10);
    if (roll < 3 || m_down.isEmpty()) {
        const int id = below(6) == 0 ? below(2147483647) : below(4);
        if (!m_down.contains(id))
            m_down << id;
        return QStringLiteral("touch begin %1 %2").arg(point()).arg(id);
    }
    const int id = roll == 9 ? below(5) : m_down.at(below(static_cast<int>(m_down.size())));
    if (roll < 7)
        return QStringLiteral("touch move %1 %2").arg(point()).arg(id);
    m_down.removeAll(id);
    return QStringLiteral("touch end %1 %2").arg(point()).arg(id);
}

QString EventGenerator::key() {
    return QStringLiteral("key ") + kKeys.at(below(static_cast<int>(kKeys.size())));
}

QString EventGenerator::text() {
    return QStringLiteral("type ") + kTexts.at(below(static_cast<int>(kTexts.size())));
}

QString EventGenerator::act() {
    return QStringLiteral("act %1 %2")
        .arg(kAccessibleNames.at(below(static_cast<int>(kAccessibleNames.size()))),
             kAccessibleActions.at(below(static_cast<int>(kAccessibleActions.size()))));
}

QString EventGenerator::advance() {
    // Mostly a frame or a few, sometimes seconds, rarely minutes.
    const int roll = below(20);
    const int ms = roll < 12 ? below(100) : roll < 19 ? 100 + below(5000) : 5000 + below(600000);
    return QStringLiteral("advance %1").arg(ms);
}

void EventGenerator::startOnTheRouteToTheSurvey() {
    m_route = routeToTheSurvey(m_screen);
}

QString EventGenerator::next() {
    if (!m_route.isEmpty())
        return m_route.takeFirst();
    if (below(200) == 0) {
        startOnTheRouteToTheSurvey();
        return m_route.takeFirst();
    }
    // Now and then the extras sheet, opened over whatever is on show, and one of its entries; in
    // the search, something typed.
    if (below(100) == 0) {
        const QString& entry = kExtras.at(below(static_cast<int>(kExtras.size())));
        m_route = {QStringLiteral("advance 400"), QStringLiteral("act %1 Press").arg(entry)};
        if (entry == QLatin1String("Search"))
            m_route << text() << QStringLiteral("settle");
        return QStringLiteral("key menu");
    }
    const int roll = below(100);
    if (roll < 30)
        return QStringLiteral("tap ") + point();
    if (roll < 45) {
        const QString from = point();
        const QString to = point();
        const int ms = below(1500);
        const int steps = below(10) == 0 ? 1 + below(400) : 1 + below(20);
        return QStringLiteral("drag %1 %2 %3 %4").arg(from, to).arg(ms).arg(steps);
    }
    if (roll < 60)
        return touches();
    if (roll < 66)
        return key();
    if (roll < 70)
        return text();
    if (roll < 94)
        return advance();
    if (roll < 96)
        return QStringLiteral("settle");
    if (roll < 97)
        return below(4) ? act() : QStringLiteral("accessible");
    return below(2) ? QStringLiteral("dump") : QStringLiteral("state");
}
