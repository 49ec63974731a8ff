/*
 * Runs the report command from its words to its exit status. The options are checked first, then
 * the programme is read, and each stored survey row is turned by answersOf() into a SurveyAnswers
 * or counted as unreadable. The collected answers and the programme give one SurveyFigures, which
 * feeds the charts, the CSV and the HTML page alike, so the three agree. A step that fails ends
 * the run through badInput(), and nothing is written until the charts are drawn.
 */
#include "CommandWords.h"
#include "Commands.h"
#include "Progress.h"
#include "ReportCharts.h"
#include "ReportWriter.h"
#include "SurveyStore.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>
#include <limits>

namespace {

const char* const kUsage =
    "Usage: quillon-admin report --survey-db DB --programme SOURCE --out DIR\n"
    "Writes report.html, one page with its charts inside it (PNG), and report.csv with the same\n"
    "figures into DIR (created when missing), from the surveys stored in DB (the survey service's\n"
    "SQLite file, or its PostgreSQL connection URI) and the programme source SOURCE (as assets/data):\n"
    "the responses per session, the share of yes for each question, the rating distribution per\n"
    "session and overall, and the sessions ranked by mean rating with the count behind each mean.\n"
    "Sessions with fewer than five responses are marked, not ranked. An attendee who sent one\n"
    "session's survey more than once counts once, with the answers sent last.\n"
    "\n"
    "  --survey-db DB        the stored surveys (a URI's password is never shown)\n"
    "  --programme SOURCE    the programme source folder, for the sessions' titles\n"
    "  --out DIR             the folder the report is written into\n"
    "  --help                show this text\n"
    "\n"
    "Exit status: 0 when the report is written, 2 on bad input (options, a store or programme that\n"
    "cannot be read) or when it cannot be written.\n";

// Positions of the needed values in a stored row, with -1 for a column not found. answersOf() uses
// them unchecked, so storedColumns() has to name every one of them.
struct Columns {
    int userID = -1;
    int sessionID = -1;
    std::array<int, 4> answers{-1, -1, -1, -1};
    int rating = -1;
};

// Finds the positions by name, so the order of the store's columns does not matter here.
Columns columnsOfStore() {
    Columns columns;
    const std::vector<std::string> names = surveys::storedColumns();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        if (name == "userID")
            columns.userID = i;
        else if (name == "sessionID")
            columns.sessionID = i;
        else if (name == "sessionRating")
            columns.rating = i;
        // answers[q] belongs to kQuestions[q]; the rest of the report relies on that shared index.
        for (std::size_t q = 0; q < kQuestions.size(); ++q) {
            if (name == kQuestions[q].field)
                columns.answers[q] = i;
        }
    }
    return columns;
}

// Reads a whole number within least and most, both included. Null, text that is no number and a
// number out of range all give nothing: with the range -1 to 4, "4" is 4 and "5" is nothing.
std::optional<qint64> whole(const char* text, qint64 least, qint64 most) {
    if (text == nullptr)
        return std::nullopt;
    bool ok = false;
    const qint64 n = QByteArray(text).toLongLong(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

// A stored survey as the report counts it; nothing for a row whose numbers are not those the
// service takes.
std::optional<SurveyAnswers> answersOf(const surveys::StoredSurvey& row, const Columns& columns) {
    SurveyAnswers answers;
    const auto user =
        whole(row.at(static_cast<std::size_t>(columns.userID)), 1, std::numeric_limits<qint64>::max());
    const auto session =
        whole(row.at(static_cast<std::size_t>(columns.sessionID)), 1, std::numeric_limits<qint64>::max());
    // A rating is stored from 0 to 4, with -1 for none given.
    const auto rating = whole(row.at(static_cast<std::size_t>(columns.rating)), -1, 4);
    if (!user || !session || !rating)
        return std::nullopt;
    answers.userID = *user;
    answers.sessionID = *session;
    // Shifted to the report's scale of 1 to 5: a stored 0 becomes 1 and a stored 4 becomes 5,
    // while -1 stays -1.
    answers.rating = *rating < 0 ? -1 : static_cast<int>(*rating) + 1;
    for (std::size_t q = 0; q < kQuestions.size(); ++q) {
        // One answer outside -1 to 1 drops the whole survey, so a row is never counted in part.
        const auto answer = whole(row.at(static_cast<std::size_t>(columns.answers[q])), -1, 1);
        if (!answer)
            return std::nullopt;
        answers.answers[q] = static_cast<int>(*answer);
    }
    return answers;
}

// QSaveFile writes beside the target and puts the new file in place on commit(), so a failed write
// leaves an earlier report as it was.
platform::Done save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The order matters: commit() is reached only once the file is open and every byte was
    // accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::Done::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

} // namespace

int runReport(const QStringList& words) {
    const QString command = QStringLiteral("report");
    const auto read = readCommandWords(command, kUsage, words,
                                       {platform::CommandLineOption::withValue("survey-db"),
                                        platform::CommandLineOption::withValue("programme"),
                                        platform::CommandLineOption::withValue("out")},
                                       platform::Arguments::None);
    // In this case problem() is itself the exit status to return.
    if (!read)
        return read.problem();
    const platform::ParsedCommandLine& line = read.value();
    // The first missing option in this order is the one named.
    for (const char* needed : {"survey-db", "programme", "out"}) {
        if (!line.isSet(QLatin1String(needed)))
            return badInput(command, QStringLiteral("needs --%1 (see --help)").arg(QLatin1String(needed)));
    }
    const std::string store = line.value(QStringLiteral("survey-db")).toStdString();
    const QString out = line.value(QStringLiteral("out"));

    // Lives until the function returns, on the failing paths too, as its destructor shows the end
    // line.
    Progress progress(command);
    progress.step(QStringLiteral("reading the programme"));
    const auto programme = readProgramme(line.value(QStringLiteral("programme")));
    if (!programme)
        return badInput(command, programme.problem());
    progress.step(QStringLiteral("reading the surveys"));
    // Worked out once before reading, since the callback below uses it for each row.
    const Columns columns = columnsOfStore();
    QList<SurveyAnswers> answered;
    int unreadable = 0;
    // Rows are converted as they arrive; an unreadable one is counted and does not stop the
    // reading.
    const surveys::Done stored = surveys::SurveyStore::read(store, [&](const surveys::StoredSurvey& row) {
        if (const auto answers = answersOf(row, columns))
            answered << *answers;
        else
            ++unreadable;
        return true;
    });
    if (!stored)
        return badInput(command, QString::fromStdString(stored.problem()));
    // Only a warning: the report is still made from the remaining surveys, and the exit status can
    // still be 0.
    if (unreadable > 0)
        std::fprintf(stderr,
                     "quillon-admin report: warning: %d stored surveys hold values the service never takes, "
                     "and are left out\n",
                     unreadable);

    progress.step(QStringLiteral("counting"));
    const SurveyFigures figures = computeFigures(answered, programme.value());
    progress.step(QStringLiteral("drawing the charts"));
    const QList<Chart> charts{drawChart(responsesChart(figures)), drawChart(shareOfYesChart(figures)),
                              drawChart(overallRatingsChart(figures)),
                              drawChart(sessionRatingsChart(figures)), drawChart(rankingChart(figures))};
    progress.step(QStringLiteral("writing %1").arg(out));
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(out))
        return badInput(command, QStringLiteral("cannot create the folder %1").arg(out));
    // The page is written only after the CSV succeeded; if the page then fails, the new CSV stays
    // in the folder.
    platform::Done written = save(out + "/report.csv", reportCsv(figures));
    if (written)
        written = save(out + "/report.html", reportHtml(figures, charts));
    return written ? 0 : badInput(command, written.problem());
}
