/*
 * Formats finished figures as a CSV table and as a single HTML page, and returns both as UTF-8
 * bytes without touching the disk. Both go through the sessions in the order they were given and
 * end with a row for the sessions together. The small helpers fix how a missing value looks and
 * how text is quoted for the format at hand. Ranks are taken as they stand, so the figures must
 * come complete from computeFigures; a rank of 0 is what marks a session as not ranked.
 */
#include "ReportWriter.h"

namespace {

// A missing value becomes an empty text rather than 0, which would read as a real result.
// QString::number writes a decimal point whatever the locale, so a number does not bring a comma
// into the CSV.
QString decimal(const std::optional<double>& value, int places) {
    return value ? QString::number(*value, 'f', places) : QString();
}

// A share of 0.6667 shows as "67 %". The dash tells a question nobody answered from one where
// nobody said yes, which shows as "0 %".
QString percent(const std::optional<double>& share) {
    return share ? QString::number(*share * 100.0, 'f', 0) + " %" : QStringLiteral("–");
}

// A field with a comma, a quote or a line break is put in quotes, and the quotes inside it are
// doubled: the title Maps, "old" and new becomes "Maps, ""old"" and new". Other fields stay bare.
QString csvField(const QString& text) {
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

// Gives the first 24 fields of a row: five for the session, three for each of the four questions,
// five rating counts, then the number of ratings and their mean. The caller adds rank and note.
// The order must match the header in reportCsv, since nothing but position ties a field to its
// name.
QStringList csvRow(const SessionFigures& s, const QString& key) {
    QStringList row{key, s.title, s.day, s.time, QString::number(s.responses)};
    for (const Tally& t : s.questions)
        row << QString::number(t.yes) << QString::number(t.answered()) << decimal(t.shareOfYes(), 4);
    for (const int n : s.ratings)
        row << QString::number(n);
    row << QString::number(s.rated()) << decimal(s.meanRating(), 4);
    return row;
}

// Besides the angle brackets and the ampersand this escapes double quotes, which the alt attribute
// of a chart's image relies on.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString sessionCells(const SessionFigures& s) {
    return QStringLiteral("<td class=\"n\">%1</td><td>%2</td>").arg(s.sessionID).arg(escaped(s.title));
}

} // namespace

// Repeats the conditions of computeFigures in reverse: a session with enough responses and still
// no rank can lack nothing but ratings. A session with three responses and no rating gets the
// first reason. The word "five" stands for kResponsesToRank and must follow it.
QString unrankedReason(const SessionFigures& session) {
    if (session.rank > 0)
        return {};
    if (session.responses < kResponsesToRank)
        return QStringLiteral("fewer than five responses");
    return QStringLiteral("no rating");
}

QByteArray reportCsv(const SurveyFigures& figures) {
    QStringList header{"sessionID", "title", "day", "time", "responses"};
    for (const Question& q : kQuestions)
        header << QStringLiteral("%1_yes").arg(QLatin1String(q.field))
               << QStringLiteral("%1_answered").arg(QLatin1String(q.field))
               << QStringLiteral("%1_share_of_yes").arg(QLatin1String(q.field));
    for (int r = 1; r <= 5; ++r)
        header << QStringLiteral("rating_%1").arg(r);
    header << "ratings"
           << "mean_rating"
           << "rank"
           << "note";
    QStringList lines{header.join(',')};
    for (const SessionFigures& s : figures.sessions) {
        QStringList row = csvRow(s, QString::number(s.sessionID));
        row << (s.rank > 0 ? QString::number(s.rank) : QString()) << unrankedReason(s);
        // Quoting comes after the row is complete and before it is joined, so that the commas
        // added by the join are the ones that separate fields.
        for (QString& field : row)
            field = csvField(field);
        lines << row.join(',');
    }
    QStringList overall = csvRow(figures.overall, QStringLiteral("all"));
    // Rank and note stay empty here. The overall figures have rank 0, so unrankedReason would give
    // them a reason that makes no sense for a total.
    overall << QString() << QString();
    for (QString& field : overall)
        field = csvField(field);
    lines << overall.join(',');
    return (lines.join('\n') + '\n').toUtf8();
}

QByteArray reportHtml(const SurveyFigures& figures, const QList<Chart>& charts) {
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quillon 2012: session "
        "surveys</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;color:#1F2A44}table{border-collapse:collapse;margin:"
        "1em 0}"
        "th,td{border:1px solid #ccd;padding:.25em .6em;text-align:left}td.n{text-align:right}"
        "tr.marked td{color:#8a6d00;background:#fff8e1}figure{margin:1.5em 0}img{max-width:100%}</style>\n"
        "</head><body>\n<h1>Quillon 2012: session surveys</h1>\n");
    // The paragraph stays open through the next two steps: the part about repeats is added when
    // there were some, and the full stop that opens the last part closes the sentence either way.
    html += QStringLiteral("<p>%1 surveys counted for %2 sessions")
                .arg(figures.overall.responses)
                .arg(figures.sessions.size());
    if (figures.repeats > 0)
        html += QStringLiteral(
                    "; %1 earlier surveys of an attendee who sent the same session's survey again were "
                    "replaced by the later one")
                    .arg(figures.repeats);
    html +=
        QStringLiteral(
            ". %1 sessions of the programme had no responses. Sessions with fewer than five responses are "
            "marked and not ranked.</p>\n")
            .arg(figures.sessionsWithoutResponses);
    // Both texts go in through one arg call, which fills the title in twice and does not search
    // the inserted text for further placeholders.
    for (const Chart& chart : charts)
        html += QStringLiteral("<figure><img alt=\"%1\" "
                               "src=\"data:image/png;base64,%2\"><figcaption>%1</figcaption></figure>\n")
                    .arg(escaped(chart.title), QString::fromLatin1(chart.png.toBase64()));

    html += QStringLiteral(
        "<h2>Ranking by mean rating</h2>\n<table id=\"ranking\"><tr><th>Rank</th><th>Session</th>"
        "<th>Title</th><th>Mean rating</th><th>Ratings</th></tr>\n");
    // The ranking holds positions in figures.sessions, not session numbers, so it fits that list
    // only in its present order.
    for (const int i : figures.ranking) {
        const SessionFigures& s = figures.sessions.at(i);
        html += QStringLiteral(
                    "<tr><td class=\"n\">%1</td>%2<td class=\"n\">%3</td><td class=\"n\">%4</td></tr>\n")
                    .arg(s.rank)
                    .arg(sessionCells(s), decimal(s.meanRating(), 2))
                    .arg(s.rated());
    }
    html += QStringLiteral(
        "</table>\n<h2>Not ranked</h2>\n<table id=\"unranked\"><tr><th>Session</th><th>Title</th>"
        "<th>Responses</th><th>Why</th></tr>\n");
    // Sessions with rank 0 are those missing from the ranking, so the two tables together show
    // each session with responses once, these in the order of the list.
    for (const SessionFigures& s : figures.sessions) {
        if (s.rank == 0)
            html += QStringLiteral("<tr class=\"marked\">%1<td class=\"n\">%2</td><td>%3</td></tr>\n")
                        .arg(sessionCells(s))
                        .arg(s.responses)
                        .arg(unrankedReason(s));
    }
    html += QStringLiteral(
        "</table>\n<h2>Every session</h2>\n<table id=\"sessions\"><tr><th>Session</th><th>Title</th>"
        "<th>Responses</th>");
    for (const Question& q : kQuestions)
        html += QStringLiteral("<th>%1 (yes)</th>").arg(escaped(QString::fromUtf8(q.text)));
    html += QStringLiteral("<th>1</th><th>2</th><th>3</th><th>4</th><th>5</th><th>Mean</th></tr>\n");
    // Pointers let the total share the row code below, and its address then tells it from a
    // session. They stay valid because the figures are not changed here.
    QList<const SessionFigures*> rows;
    for (const SessionFigures& s : figures.sessions)
        rows << &s;
    rows << &figures.overall;
    for (const SessionFigures* s : rows) {
        // The total has rank 0 as well, so without the address test it would be marked like a
        // session with too few responses.
        const bool marked = s != &figures.overall && s->rank == 0;
        html += QStringLiteral("<tr%1>%2<td class=\"n\">%3</td>")
                    .arg(marked ? QStringLiteral(" class=\"marked\"") : QString(),
                         s == &figures.overall ? QStringLiteral("<td></td><td>All sessions</td>")
                                               : sessionCells(*s))
                    .arg(s->responses);
        // These cells follow the header above: questions in the order of kQuestions, then ratings
        // 1 to 5, then the mean, here with two decimals where the CSV has four.
        for (const Tally& t : s->questions)
            html += QStringLiteral("<td class=\"n\">%1</td>").arg(percent(t.shareOfYes()));
        for (const int n : s->ratings)
            html += QStringLiteral("<td class=\"n\">%1</td>").arg(n);
        html += QStringLiteral("<td class=\"n\">%1</td></tr>\n").arg(decimal(s->meanRating(), 2));
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html.toUtf8();
}
