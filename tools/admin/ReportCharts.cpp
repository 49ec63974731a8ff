/*
 * Builds the report's bar charts from survey figures and renders them to PNG. A builder such as
 * responsesChart() collects values and labels, picks a value axis and passes them to barChart(),
 * directly or through perSession(); the outcome is a ChartLayout that owns a QChart not yet
 * rendered. drawChart() then consumes that layout and paints it through a temporary scene. Series,
 * sets and axes made with plain new are handed over to the chart or its series, so nothing here
 * deletes them.
 */
#include "ReportCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QPainter>
#include <QValueAxis>

namespace {

constexpr int kWidth = 960;
constexpr int kRowHeight = 24;
constexpr int kLabelLength = 48;

// A session as a chart names it: its number and the start of its title.
QString label(const SessionFigures& s) {
    // A title of 48 characters stays whole; one of 49 keeps its first 47 and gets an ellipsis, 48
    // again.
    const QString title =
        s.title.size() > kLabelLength ? s.title.left(kLabelLength - 1) + QChar(0x2026) : s.title;
    // The title goes in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("%1 %2").arg(s.sessionID).arg(title);
}

QByteArray draw(std::unique_ptr<QChart> chart, int height) {
    // The scene owns the chart and ends it.
    QGraphicsScene scene;
    // Released because addItem() takes ownership; a unique_ptr still holding the chart would
    // delete it a second time.
    QChart* laidOut = chart.release();
    scene.addItem(laidOut);
    // An animated chart could be caught with its bars half grown, since it is rendered just once.
    laidOut->setAnimationOptions(QChart::NoAnimation);
    laidOut->resize(kWidth, height);
    // The chart lays itself out on the events its size change posts.
    QCoreApplication::processEvents();
    QImage image(kWidth, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the fill must come before any painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target are the same size, so one scene unit becomes one pixel.
    scene.render(&painter, QRectF(0, 0, kWidth, height), QRectF(0, 0, kWidth, height));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A chart of the bar series over a category axis on the given side and the value axis across
// from it; the chart takes the series and both axes.
std::unique_ptr<QChart> barChart(QAbstractBarSeries* series, const QStringList& categories,
                                 QValueAxis* values, Qt::Alignment categoriesAt) {
    auto chart = std::make_unique<QChart>();
    // The series and both axes must belong to the chart before attachAxis() can join them.
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, categoriesAt);
    chart->addAxis(values, categoriesAt == Qt::AlignLeft ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(values);
    return chart;
}

// Whole counts from 0 to at least `most`, at whole steps.
QValueAxis* countAxis(int most) {
    // With most = 37, steps of 1 and 2 are too many (37 and 19), while 5 needs 8, so the axis runs
    // from 0 to 40 in fives.
    const CountSteps steps = countSteps(most);
    auto* counts = new QValueAxis;
    counts->setRange(0, steps.top);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(steps.step);
    counts->setMinorTickCount(0);
    counts->setLabelFormat(QStringLiteral("%d"));
    return counts;
}

// Values from 0 to `most`, at nice steps.
QValueAxis* valueAxis(double most) {
    auto* values = new QValueAxis;
    values->setRange(0, most);
    // Works on the range just set, so it has to follow setRange().
    values->applyNiceNumbers();
    return values;
}

// A chart of one bar per session, from the top down in the given order, on the value axis.
template <typename Value>
std::unique_ptr<QChart> perSession(const QList<const SessionFigures*>& sessions, const QString& setName,
                                   Value value, QValueAxis* axis) {
    // The labels and the bar set are filled in the same pass, which keeps each bar beside its own
    // session.
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(setName);
    QStringList labels;
    // Categories go from the bottom up.
    for (auto it = sessions.crbegin(); it != sessions.crend(); ++it) {
        *set << value(**it);
        labels << label(**it);
    }
    series->append(set);
    std::unique_ptr<QChart> chart = barChart(series, labels, axis, Qt::AlignLeft);
    // With a single bar set, a legend would tell the bars apart by nothing.
    chart->legend()->hide();
    return chart;
}

int heightFor(qsizetype rows) {
    // The floor of 240 holds up to 5 rows (120 + 5 * 24 = 240); 6 rows give 264.
    return std::max(240, 120 + kRowHeight * static_cast<int>(rows));
}

// The pointers lead into figures.sessions, so they are good only while the figures live and their
// list is unchanged.
QList<const SessionFigures*> all(const SurveyFigures& figures) {
    QList<const SessionFigures*> sessions;
    for (const SessionFigures& s : figures.sessions)
        sessions << &s;
    return sessions;
}

} // namespace

// Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step that needs no more than eight. 8
// gives {8, 1}, 9 gives {10, 2}, and 41 gives {50, 10}, as fives would need nine; 0 is treated as
// 1 and gives {1, 1}.
CountSteps countSteps(int most) {
    const int wanted = std::max(1, most);
    constexpr int kMostSteps = 8;
    for (int power = 1;; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            const int step = factor * power;
            // Division rounded up, so that the top is never below the wanted count.
            const int steps = (wanted + step - 1) / step;
            if (steps <= kMostSteps)
                return {steps * step, step};
        }
    }
}

// Takes the layout by value because drawing uses up its chart; a caller with a named layout must
// move it in.
Chart drawChart(ChartLayout layout) {
    return {layout.title, draw(std::move(layout.chart), layout.height)};
}

ChartLayout responsesChart(const SurveyFigures& figures) {
    const QList<const SessionFigures*> sessions = all(figures);
    int most = 1;
    for (const SessionFigures* s : sessions)
        most = std::max(most, s->responses);
    return {QStringLiteral("Responses per session"),
            perSession(
                sessions, QStringLiteral("Responses"), [](const SessionFigures& s) { return s.responses; },
                countAxis(most)),
            heightFor(sessions.size())};
}

ChartLayout shareOfYesChart(const SurveyFigures& figures) {
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Share of yes (%)"));
    QStringList labels;
    // The share is a fraction, hence the factor 100; a question without a share is drawn at 0.
    for (std::size_t q = 0; q < kQuestions.size(); ++q) {
        *set << 100.0 * figures.overall.questions[q].shareOfYes().value_or(0.0);
        labels << QString::fromUtf8(kQuestions[q].label);
    }
    series->append(set);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d %%"));
    std::unique_ptr<QChart> chart = barChart(series, labels, percent, Qt::AlignBottom);
    chart->legend()->hide();
    return {QStringLiteral("Share of yes for each question, all sessions"), std::move(chart), 420};
}

ChartLayout overallRatingsChart(const SurveyFigures& figures) {
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Ratings"));
    int most = 1;
    for (const int n : figures.overall.ratings) {
        *set << n;
        most = std::max(most, n);
    }
    series->append(set);
    // The labels pair with the counts by position, so ratings[0] is the bar "1 (bad)".
    std::unique_ptr<QChart> chart =
        barChart(series, {"1 (bad)", "2 (poor)", "3 (average)", "4 (good)", "5 (awesome)"}, countAxis(most),
                 Qt::AlignBottom);
    chart->legend()->hide();
    return {QStringLiteral("Rating distribution, all sessions"), std::move(chart), 400};
}

ChartLayout sessionRatingsChart(const SurveyFigures& figures) {
    const QList<const SessionFigures*> sessions = all(figures);
    auto* series = new QHorizontalStackedBarSeries;
    QStringList labels;
    for (auto it = sessions.crbegin(); it != sessions.crend(); ++it)
        labels << label(**it);
    int most = 1;
    // The bars are stacked, so the axis must hold a session's whole stack and not just its largest
    // single count.
    for (const SessionFigures* s : sessions)
        most = std::max(most, s->rated());
    // One set per rating, each walking the sessions in the same reversed order as the labels;
    // another order would put counts on the wrong session.
    for (int r = 0; r < 5; ++r) {
        auto* set = new QBarSet(QString::number(r + 1));
        for (auto it = sessions.crbegin(); it != sessions.crend(); ++it)
            *set << (*it)->ratings[static_cast<std::size_t>(r)];
        series->append(set);
    }
    std::unique_ptr<QChart> chart = barChart(series, labels, countAxis(most), Qt::AlignLeft);
    // The legend stays here, as the colours tell the ratings apart; the 40 extra pixels of height
    // make room for it.
    chart->legend()->setAlignment(Qt::AlignTop);
    return {QStringLiteral("Rating distribution per session"), std::move(chart),
            heightFor(sessions.size()) + 40};
}

ChartLayout rankingChart(const SurveyFigures& figures) {
    QList<const SessionFigures*> ranked;
    // The ranking holds indexes into figures.sessions. Each must point to a session with a mean
    // rating, because the value function below dereferences the mean unchecked.
    for (const int i : figures.ranking)
        ranked << &figures.sessions.at(i);
    return {QStringLiteral("Sessions ranked by mean rating (at least %1 responses)").arg(kResponsesToRank),
            perSession(
                ranked, QStringLiteral("Mean rating"),
                [](const SessionFigures& s) { return *s.meanRating(); }, valueAxis(5.0)),
            heightFor(ranked.size())};
}
