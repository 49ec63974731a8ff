// A session's title on the details screen, read from the running app in-process: the scripted
// driver's dump does not carry font sizes, nor the text a field shows once it is cut. A long
// title is set smaller than a short one; every title of the programme is shown whole at the
// reference width, with what stands under it moved out of its way; a title too long even for
// that is cut after a word.

#include "FixturePackage.h"
#include "InProcessApp.h"
#include "display/Fonts.h"
#include "display/TextCut.h"
#include "display/TextField.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QTest>
#include <cmath>

namespace {

QJsonObject session(int id, int minute, const QString& title) {
    return {
        {"sessionID", id},       {"day", "Monday"},
        {"time", "10:00 AM"},    {"timestamp", QString("2012-04-16 10:%1:00").arg(minute, 2, 10, QChar('0'))},
        {"title", title},        {"speakerID", ""},
        {"trackName", "Mobile"}, {"room", "Lab B"},
        {"hasChild", "TRUE"},    {"details", "<p>About.</p>"}};
}

const platform::TextField& showDetails(InProcessApp& running, int day, std::size_t index) {
    running.openSession(day, index);
    return running.element<platform::TextField>(QStringLiteral("sessionTitle_txt"));
}

// What the field shows of its text.
QString shownText(const platform::TextField& title) {
    return platform::cutToFit(title.plainText(), title.format().qfont(), title.width(), title.height(), true);
}

} // namespace

class DetailsTitleTest : public QObject {
    Q_OBJECT

private slots:
    // The app's typeface, as the app's own start gives it.
    void initTestCase() { platform::substituteFonts(); }

    void longTitlesAreSetSmaller() {
        FixturePackage package({}, {session(1, 0, QString(60, 't')), session(2, 1, QString(61, 't'))});
        InProcessApp running(package.path());
        QVERIFY(running.reachMainMenu());
        QCOMPARE(running.app().programme().mondayData.size(), std::size_t(2));
        const double shortSize = showDetails(running, 1, 0).format().size;
        const platform::TextField& longTitle = showDetails(running, 1, 1);
        QCOMPARE(longTitle.format().size, 24.0);
        QVERIFY2(shortSize > 24, qPrintable(QString::number(shortSize)));
        QVERIFY(longTitle.format().bold);
    }

    // Every session of the bundled programme at 480 wide: its title is shown whole, and the
    // day-and-time line starts below it.
    void everyTitleOfTheProgrammeIsShownWhole() {
        InProcessApp running(qEnvironmentVariable("QUILLON_PACKAGE"));
        QVERIFY(running.reachMainMenu());
        int seen = 0;
        qsizetype longest = 0;
        for (int day = 0; day < 4; ++day) {
            const std::vector<SessionVO>& sessions = running.app().programme().day(day);
            for (std::size_t i = 0; i < sessions.size(); ++i) {
                const SessionVO& s = sessions[i];
                const platform::TextField& title = showDetails(running, day, i);
                QCOMPARE(shownText(title), s.title);
                const double timeY = running.element(QStringLiteral("sessionTime_txt")).y();
                QVERIFY2(timeY >= title.y() + title.height(), qPrintable(s.title));
                longest = std::max(longest, s.title.size());
                ++seen;
            }
        }
        QVERIFY(seen >= 70);
        QVERIFY(longest > 60);
    }

    // Beyond three lines a title is cut after a whole word, and the rest of the screen keeps
    // clear of the three.
    void aTitleBeyondThreeLinesIsCutAfterAWord() {
        const QString title = QStringLiteral("Keynote: Designing for People Who Are Busy Doing Something "
                                             "Else, While Their Phones Ring, Their Trains Leave and Their "
                                             "Coffee Gets Cold");
        FixturePackage package({}, {session(1, 0, title)});
        InProcessApp running(package.path());
        QVERIFY(running.reachMainMenu());
        const platform::TextField& field = showDetails(running, 1, 0);
        const QString shown = shownText(field);
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The words shown are words of the title, whole: the title goes on after them with a blank.
        QString words = shown.chopped(1);
        words.replace(QLatin1Char('\n'), QLatin1Char(' '));
        words = words.simplified();
        const qsizetype at = title.simplified().indexOf(words);
        QCOMPARE(at, 0);
        const QChar after = title.simplified().at(words.size());
        QVERIFY2(after == QLatin1Char(' ') || after == QLatin1Char(','), qPrintable(shown));
        QCOMPARE(field.height(), std::ceil(3 * QFontMetricsF(field.format().qfont()).lineSpacing()));
        QVERIFY(running.element(QStringLiteral("sessionTime_txt")).y() >= field.y() + field.height());
    }
};

QTEST_MAIN(DetailsTitleTest)
#include "test_app_details_title.moc"
