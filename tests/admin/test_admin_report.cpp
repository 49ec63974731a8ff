// quillon-admin report, run as the real program on a small store whose figures are worked out
// by hand: report.csv holds them, report.html holds the same with its charts inside it, a
// session with fewer than five responses is marked and not ranked; the same from PostgreSQL.
// The charts draw no caption of their own beside the page's, and count in whole numbers.
#include "AdminRun.h"
#include "PostgresCluster.h"
#include "ReportCharts.h"
#include "SurveyStore.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

namespace {

// One survey: badge, session, the four answers (-1, 0, 1) and the rating as the form sends it
// (the rating minus one, -1 for none).
struct Sent {
    // The fields are filled by position in kSurveys, so their order here must match the braces
    // there. The pair of badge and session decides what counts as a repeat: badge 1 appears twice
    // for 1001, and its second survey is the one that counts.
    int user;
    int session;
    // In order: whatExpected, authoritative, informative, slidesUseful, the order of the report's
    // columns. Yes is 1, no is 0, and -1 is left out of the answered count, so {1, 1, -1, 0} adds
    // nothing to the informative columns.
    std::array<int, 4> answers;
    int rating;
};

// Turns one short row into the full survey the store takes. The order becomes the seconds of the
// receiving time, padded to two digits, so entry 7 arrives at 10:00:07.000Z. The remainder keeps
// the seconds valid, but from the 61st entry on the times would start to repeat.
surveys::Survey surveyOf(const Sent& sent, int order) {
    surveys::Survey survey;
    survey.receivedAt =
        QStringLiteral("2012-04-18T10:00:%1.000Z").arg(order % 60, 2, 10, QLatin1Char('0')).toStdString();
    // The values are matched to kSurveyFields by position, with the four answers at indexes 2, 3,
    // 5 and 7 and the rating at 10. The first row of kSurveys becomes 1, 1001, 1, 1, "None", -1,
    // "None", 0, "None", empty, 4, 15, "Android". Too many values would not compile, while too few
    // would silently leave the last ones at their default.
    const std::array<surveys::SurveyValue, surveys::kSurveyFields.size()> values = {
        std::int64_t{sent.user},       std::int64_t{sent.session},
        std::int64_t{sent.answers[0]}, std::int64_t{sent.answers[1]},
        std::string("None"),           std::int64_t{sent.answers[2]},
        std::string("None"),           std::int64_t{sent.answers[3]},
        std::string("None"),           std::monostate(),
        std::int64_t{sent.rating},     std::int64_t{15},
        std::string("Android")};
    survey.values = values;
    return survey;
}

// The store worked out below.
const QList<Sent> kSurveys = {
    // 1001: badge 1 first sends a 5 and a yes, then replaces them with a 1 and a no.
    {1, 1001, {1, 1, -1, 0}, 4},
    {1, 1001, {0, 1, -1, 0}, 0},
    {2, 1001, {1, 1, -1, 0}, 3},
    {3, 1001, {0, 1, -1, 1}, 3},
    {4, 1001, {1, 1, -1, 1}, 2},
    {5, 1001, {-1, 1, -1, 1}, 4},
    {6, 1001, {1, 1, -1, 1}, -1},
    // 1002: five responses, the best mean.
    {1, 1002, {1, 0, 1, -1}, 4},
    {2, 1002, {1, 0, -1, -1}, 4},
    {3, 1002, {1, 0, -1, -1}, 3},
    {4, 1002, {1, 0, -1, -1}, 4},
    {5, 1002, {1, 0, -1, -1}, 3},
    // 1003: a higher mean still, from two responses: marked, not ranked.
    {1, 1003, {1, -1, -1, -1}, 4},
    {2, 1003, {0, -1, -1, -1}, 4},
    // 1005: five responses and no rating.
    {1, 1005, {-1, -1, -1, -1}, -1},
    {2, 1005, {-1, -1, -1, -1}, -1},
    {3, 1005, {-1, -1, -1, -1}, -1},
    {4, 1005, {-1, -1, -1, -1}, -1},
    {5, 1005, {-1, -1, -1, -1}, -1},
    // A session the programme does not have.
    {7, 9999, {-1, -1, -1, -1}, 2},
};

// By hand: 1001 counts badges 1 (its second survey) to 6: what was expected 3 of 5 answered,
// authoritative 6 of 6, informative none answered, slides 4 of 6; ratings 1, 4, 4, 3, 5 (badge 6
// gave none): mean 17 / 5. 1002: ratings 5, 5, 4, 5, 4, mean 23 / 5. All: 19 surveys; expected
// 3 + 5 + 1 = 9 of 5 + 5 + 2 = 12; authoritative 6 of 11; informative 1 of 1; slides 4 of 6;
// ratings 1 ×1, 3 ×2, 4 ×4, 5 ×6: 53 / 13.
const QString kHeader = QStringList{"sessionID",
                                    "title",
                                    "day",
                                    "time",
                                    "responses",
                                    "whatExpected_yes",
                                    "whatExpected_answered",
                                    "whatExpected_share_of_yes",
                                    "authoritative_yes",
                                    "authoritative_answered",
                                    "authoritative_share_of_yes",
                                    "informative_yes",
                                    "informative_answered",
                                    "informative_share_of_yes",
                                    "slidesUseful_yes",
                                    "slidesUseful_answered",
                                    "slidesUseful_share_of_yes",
                                    "rating_1",
                                    "rating_2",
                                    "rating_3",
                                    "rating_4",
                                    "rating_5",
                                    "ratings",
                                    "mean_rating",
                                    "rank",
                                    "note"}
                            .join(',');
// Holds two CSV cells, day and time, and must agree with what session() writes. It and kHeader
// have to be defined above kCsv, which reads both while it is being built at start-up. In kCsv a
// share or mean over nothing is an empty cell, not 0: 1001 has "0,0," for informative, while 1002
// has "0,5,0.0000" for authoritative.
const QString kSlot = QStringLiteral("Sunday,9:00 AM to 10:00 AM");
const QStringList kCsv = {
    kHeader,
    "1001,Alpha," + kSlot + ",6,3,5,0.6000,6,6,1.0000,0,0,,4,6,0.6667,1,0,1,2,1,5,3.4000,2,",
    "1002,Beta," + kSlot + ",5,5,5,1.0000,0,5,0.0000,1,1,1.0000,0,0,,0,0,0,2,3,5,4.6000,1,",
    "1003,\"Gamma, with a comma\"," + kSlot +
        ",2,1,2,0.5000,0,0,,0,0,,0,0,,0,0,0,0,2,2,5.0000,,fewer than five responses",
    "1005,Delta," + kSlot + ",5,0,0,,0,0,,0,0,,0,0,,0,0,0,0,0,0,,,no rating",
    "9999,(not in the programme),,,1,0,0,,0,0,,0,0,,0,0,,0,0,1,0,0,1,3.0000,,fewer than five responses",
    "all,All sessions,,,19,9,12,0.7500,6,11,0.5455,1,1,1.0000,4,6,0.6667,1,0,2,4,6,13,4.0769,,",
};

// One session of the programme as JSON. Day and time are the same for all sessions, which is why a
// single kSlot serves the expected rows; the id, the title and the room made from the id are what
// vary.
QJsonObject session(int id, const QString& title) {
    return QJsonObject{{"sessionID", id},
                       {"day", "Sunday"},
                       {"time", "9:00 AM to 10:00 AM"},
                       {"timestamp", "2012-04-15 09:00:00"},
                       {"title", title},
                       {"speakerID", ""},
                       {"trackName", "Mobile"},
                       {"room", QStringLiteral("Room %1").arg(id)},
                       {"displayOrder", 1},
                       {"hasChild", "TRUE"},
                       {"details", ""},
                       {"externalURL", "-"},
                       {"endPos", 500}};
}

// A file that cannot be opened reads as empty text, so a report that was not written shows up as a
// failed comparison in the caller. The file is opened without text translation, so a stray
// carriage return would also make the CSV differ.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Loads kSurveys into the store at a location, which may be a SQLite path or a PostgreSQL address,
// so both reports start from the same surveys. It stops at the first failure and hands back its
// problem for the test to print.
surveys::Done fill(const std::string& location) {
    const auto store = surveys::SurveyStore::open(location);
    if (!store)
        return surveys::Done::failure(store.problem());
    int order = 0;
    for (const Sent& sent : kSurveys) {
        // The counter moves on with each survey, so a later entry of the list gets a later
        // receiving time, as the replacement by badge 1 needs to look like the newer one.
        if (surveys::Done added = store.value()->add(surveyOf(sent, order++)); !added)
            return added;
    }
    return {};
}

} // namespace

// The tests share one temporary folder and depend on their order, which Qt Test takes from the
// declarations: initTestCase writes the programme and the SQLite store, figuresFromSqlite writes
// the report, and pageHoldsTheChartsAndTheMarks reads that report without making it. Moving or
// running the page test without the one before it makes it fail.
class TestAdminReport : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. If a check fails here, Qt Test does not run the test functions,
    // which would have nothing to read.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Two of these sessions get no survey, 1004 and 0, and 9999 is left out although a survey
        // names it. The title with a comma is there to force quoting in the CSV.
        QVERIFY(
            writeSource(programme(), {},
                        {session(1001, "Alpha"), session(1002, "Beta"), session(1003, "Gamma, with a comma"),
                         session(1004, "No one came"), session(1005, "Delta"), session(0, "Lunch")}));
        const surveys::Done filled = fill(m_dir.filePath("surveys.db").toStdString());
        QVERIFY2(filled.ok(), filled.problem().c_str());
    }

    void figuresFromSqlite() {
        const QString out = m_dir.filePath("sqlite-report");
        const AdminRun run = runAdmin({"report", "--survey-db", m_dir.filePath("surveys.db"), "--programme",
                                       programme(), "--out", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        // The text after the last newline is an empty piece, dropped so that the list lines up
        // with kCsv. The whole file is compared, so the order of the rows counts too, with the
        // line for all sessions last.
        QCOMPARE(fileText(out + "/report.csv").split('\n', Qt::SkipEmptyParts), kCsv);
    }

    // One page that needs nothing beside it: five charts as PNG inside it, the ranking in order,
    // the unranked sessions marked.
    void pageHoldsTheChartsAndTheMarks() {
        // The folder written by figuresFromSqlite; the names must stay the same in both tests.
        const QString out = m_dir.filePath("sqlite-report");
        const QString html = fileText(out + "/report.html");
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        // The first capture is the chart's title, the second its base64 data up to the closing
        // quote. An image with its attributes in another order would not match and would be
        // missing from the titles compared below.
        static const QRegularExpression image(
            QStringLiteral("<img alt=\"([^\"]+)\" src=\"data:image/png;base64,([^\"]+)\">"));
        QStringList titles;
        for (auto it = image.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Data that does not decode as PNG gives a null image, which the next check reports
            // under the chart's title.
            const QImage chart = QImage::fromData(QByteArray::fromBase64(m.captured(2).toLatin1()), "PNG");
            QVERIFY2(!chart.isNull() && chart.width() == 960 && chart.height() >= 240,
                     qPrintable(m.captured(1)));
            // Drawn, not blank: more than the background's colour.
            QSet<QRgb> colours;
            // Every seventh pixel both ways is enough to find the colours: a chart of 960 by 240
            // gives 138 by 35 samples, 4830 instead of 230400.
            for (int y = 0; y < chart.height(); y += 7)
                for (int x = 0; x < chart.width(); x += 7)
                    colours.insert(chart.pixel(x, y));
            QVERIFY2(colours.size() > 4, qPrintable(m.captured(1)));
            titles << m.captured(1);
        }
        // Matches are found from the top of the page down, so this checks the number of charts and
        // their order as well as their titles.
        QCOMPARE(titles, QStringList({"Responses per session", "Share of yes for each question, all sessions",
                                      "Rating distribution, all sessions", "Rating distribution per session",
                                      "Sessions ranked by mean rating (at least 5 responses)"}));
        // Nothing is loaded from anywhere else.
        QCOMPARE(html.count(QStringLiteral("src=\"")), 5);
        QVERIFY(!html.contains(QStringLiteral("http")) && !html.contains(QStringLiteral("<link")));

        // Cuts out the text between the table's opening tag and the next closing tag. If the table
        // were missing the result would be empty, and the searches for the two rows below would
        // fail.
        const QString ranking = html.section(QStringLiteral("<table id=\"ranking\">"), 1)
                                    .section(QStringLiteral("</table>"), 0, 0);
        // The means are 23 / 5 = 4.60 and 17 / 5 = 3.40. The last cell counts ratings, not
        // responses: 1001 shows 5 although it had six responses. 1003 must be absent even though
        // its mean of 5.00 is the highest.
        QVERIFY2(
            ranking.indexOf(QStringLiteral("<td class=\"n\">1</td><td class=\"n\">1002</td><td>Beta</td><td "
                                           "class=\"n\">4.60</td><td class=\"n\">5</td>")) > 0 &&
                ranking.indexOf(
                    QStringLiteral("<td class=\"n\">2</td><td class=\"n\">1001</td><td>Alpha</td><td "
                                   "class=\"n\">3.40</td><td class=\"n\">5</td>")) > 0 &&
                !ranking.contains(QStringLiteral("1003")),
            qPrintable(ranking));
        const QString unranked = html.section(QStringLiteral("<table id=\"unranked\">"), 1)
                                     .section(QStringLiteral("</table>"), 0, 0);
        // The three are 1003 with two responses, 9999 with one, and 1005, which has its five
        // responses but no rating to rank by.
        QCOMPARE(unranked.count(QStringLiteral("<tr class=\"marked\">")), 3);
        QVERIFY(unranked.contains(QStringLiteral("<td class=\"n\">1003</td><td>Gamma, with a comma</td><td "
                                                 "class=\"n\">2</td><td>fewer than five responses</td>")));
        QVERIFY(unranked.contains(QStringLiteral(
            "<td class=\"n\">1005</td><td>Delta</td><td class=\"n\">5</td><td>no rating</td>")));
        // The list holds 20 surveys and 19 are counted; the one set aside is badge 1's first for
        // 1001.
        QVERIFY(html.contains(QStringLiteral("1 earlier surveys of an attendee")));
        // This is 1004. Session 0 had no responses either, yet it is not in the count, so the
        // expected number is 1 and not 2.
        QVERIFY(html.contains(QStringLiteral("1 sessions of the programme had no responses")));
    }

    // The expected lines are the same kCsv as for SQLite, so a difference between the two stores
    // in reading or ordering fails here. Without a server the test is skipped, not failed.
    void figuresFromPostgres() {
        PostgresCluster cluster;
        if (!cluster.running())
            QSKIP(qPrintable("no PostgreSQL to test against: " + cluster.problem()));
        QString created;
        QVERIFY2(cluster.createDatabase("report", created), qPrintable(created));
        const surveys::Done filled = fill(cluster.uri("report").toStdString());
        QVERIFY2(filled.ok(), filled.problem().c_str());
        const QString out = m_dir.filePath("postgres-report");
        const AdminRun run = runAdmin(
            {"report", "--survey-db", cluster.uri("report"), "--programme", programme(), "--out", out});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileText(out + "/report.csv").split('\n', Qt::SkipEmptyParts), kCsv);

        // The same database with a wrong password. The error has to show the address with an
        // asterisk in place of the password, fit on one line, and not repeat the password further
        // on, for instance in a message passed along from the database.
        const AdminRun refused = runAdmin({"report", "--survey-db", cluster.uri("report", "wrong"),
                                           "--programme", programme(), "--out", out});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.startsWith("quillon-admin report: survey database 'postgresql://quillon:*@") &&
                     refused.err.count('\n') == 1 && !refused.err.contains("wrong"),
                 refused.err.constData());
    }

    // Each row spoils a valid command in one way and gives the text that the error must contain,
    // so that the user learns which argument to mend.
    void badInput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        const QString db = m_dir.filePath("surveys.db");
        const QString out = m_dir.filePath("bad-report");
        QTest::newRow("no store") << QStringList{"report", "--programme", programme(), "--out", out}
                                  << QByteArray("needs --survey-db");
        QTest::newRow("no programme")
            << QStringList{"report", "--survey-db", db, "--out", out} << QByteArray("needs --programme");
        QTest::newRow("no folder") << QStringList{"report", "--survey-db", db, "--programme", programme()}
                                   << QByteArray("needs --out");
        QTest::newRow("a missing store") << QStringList{"report",
                                                        "--survey-db",
                                                        m_dir.filePath("absent.db"),
                                                        "--programme",
                                                        programme(),
                                                        "--out",
                                                        out}
                                         << QByteArray("absent.db");
        QTest::newRow("a missing programme")
            << QStringList{"report", "--survey-db", db, "--programme", m_dir.filePath("absent"), "--out", out}
            << QByteArray("absent/speakers.json");
        QTest::newRow("a word too many")
            << QStringList{"report", "extra", "--survey-db", db, "--programme", programme(), "--out", out}
            << QByteArray("'extra'");
    }

    void badInput() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("quillon-admin report: ") && run.err.count('\n') == 1 &&
                     run.err.contains(named),
                 run.err.constData());
        // SQLite by default creates a database that it is asked to open, so a mistyped path could
        // leave an empty store behind. Checked after each row, along with the absence of a page
        // from a refused run.
        QVERIFY(!QFile::exists(m_dir.filePath("absent.db")));
        QVERIFY(!QFile::exists(m_dir.filePath("bad-report/report.html")));
    }

    // The steps are 1, 2 or 5 times a power of ten, and the top is the first multiple of the step
    // that reaches the count. For 9, steps of 1 would make nine intervals, so the step is 2 and
    // the top 10; for 1234, steps of 200 give 1400 in seven intervals. A count of 0 still gets a
    // top of 1, so the axis has a length.
    void countSteps_data() {
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("step");
        for (const auto& [most, top, step] :
             {std::tuple{0, 1, 1}, std::tuple{1, 1, 1}, std::tuple{3, 3, 1}, std::tuple{8, 8, 1},
              std::tuple{9, 10, 2}, std::tuple{17, 20, 5}, std::tuple{41, 50, 10},
              std::tuple{1234, 1400, 200}})
            QTest::addRow("%d", most) << most << top << step;
    }

    void countSteps() {
        QFETCH(int, most);
        QFETCH(int, top);
        QFETCH(int, step);
        // The leading colons are needed: inside the class the plain name finds this test slot,
        // which takes no argument and hides the function being tested.
        const CountSteps steps = ::countSteps(most);
        QCOMPARE(steps.top, top);
        QCOMPARE(steps.step, step);
    }

    // Whatever the counts, each chart leaves its caption to the page, and an axis that counts
    // (responses, ratings) runs from 0 in whole steps labelled as whole numbers.
    void chartsCountInWholeNumbers_data() {
        QTest::addColumn<int>("responses");
        // 1 and 3 are below the five responses a ranking needs, so the charts are also built when
        // no session is ranked; the other counts are above it.
        for (const int n : {1, 3, 7, 13, 99})
            QTest::addRow("%d responses", n) << n;
    }

    void chartsCountInWholeNumbers() {
        QFETCH(int, responses);
        QList<SurveyAnswers> surveys;
        // A different badge for each survey, so none replaces another. All go to one session with
        // the same rating, which makes the tallest count equal to the number of responses.
        for (int user = 1; user <= responses; ++user)
            surveys << SurveyAnswers{user, 1001, {1, 0, -1, 1}, 5};
        // The local variable hides the member function of the same name, hence the explicit this.
        const auto programme = readProgramme(this->programme());
        QVERIFY(programme);
        const SurveyFigures figures = computeFigures(surveys, programme.value());
        // The flag says whether the chart's value axis counts something. Shares and means may fall
        // between whole numbers, so those two charts are checked for the empty title alone.
        const std::pair<ChartLayout, bool> charts[] = {
            {responsesChart(figures), true},      {shareOfYesChart(figures), false},
            {overallRatingsChart(figures), true}, {sessionRatingsChart(figures), true},
            {rankingChart(figures), false},
        };
        for (const auto& [layout, counts] : charts) {
            QVERIFY2(layout.chart->title().isEmpty(), qPrintable(layout.title));
            if (!counts)
                continue;
            QValueAxis* axis = nullptr;
            // Keeps the first value axis found. The cast gives null for an axis of another kind,
            // such as one of categories, so the search does not depend on which side of the chart
            // the counts are.
            for (QAbstractAxis* a : layout.chart->axes())
                axis = axis ? axis : qobject_cast<QValueAxis*>(a);
            QVERIFY2(axis, qPrintable(layout.title));
            QCOMPARE(axis->labelFormat(), QStringLiteral("%d"));
            // Qt Charts uses the tick interval only with dynamic ticks; with fixed ones it spreads
            // a set number of ticks over the range, and the step read below would mean nothing.
            QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(axis->min(), 0.0);
            const double step = axis->tickInterval();
            QVERIFY2(step >= 1 && step == std::floor(step), qPrintable(layout.title));
            // The top must reach the tallest count, fall on a tick itself, and leave at most eight
            // intervals. For 13 responses a step of 2 with a top of 14 passes: 14 is not below 13,
            // divides by 2 and makes seven intervals.
            QVERIFY2(axis->max() >= responses && std::fmod(axis->max(), step) == 0 && axis->max() / step <= 8,
                     qPrintable(layout.title));
        }
    }

    // Help is a success and goes to standard output, and it must work without the options that a
    // report needs.
    void help() {
        const AdminRun run = runAdmin({"report", "--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Usage: quillon-admin report --survey-db DB"));
    }

private:
    QString programme() const { return m_dir.filePath("programme"); }

    // Removed with everything in it when the test object goes, so the stores and reports of one
    // run are not seen by the next.
    QTemporaryDir m_dir;
};

// The charts are laid out by Qt Charts, which needs the application of a program that draws.
QTEST_MAIN(TestAdminReport)
#include "test_admin_report.moc"
