/*
 * Turns survey figures into titled PNG pictures. Each public function collects its values into a
 * bar series with matching labels, has barChart or perSession put it on axes, and passes the chart
 * to draw, which renders it off screen. Charts with a bar per session grow in height with the
 * number of sessions, while the others have a fixed height. Drawing needs a running application
 * object, since the layout depends on its events.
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

// The picture's width and the height given to each session's row, in pixels.
constexpr int kWidth = 960;
constexpr int kRowHeight = 24;
// The longest title in characters, the ellipsis included: one of 49 is cut to 47 and the ellipsis
// makes it 48.
constexpr int kLabelLength = 48;

// A session as a chart names it: its number and the start of its title.
QString label(const SessionFigures& s) {
    const QString title =
        s.title.size() > kLabelLength ? s.title.left(kLabelLength - 1) + QChar(0x2026) : s.title;
    return QStringLiteral("%1 %2").arg(s.sessionID).arg(title);
}

// Takes over the chart, which is gone when this returns, so a caller must finish its legend and
// axes first.
QByteArray draw(QChart* chart, int height) {
    // The scene owns the chart and ends it.
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->resize(kWidth, height);
    // The chart lays itself out on the events its size change posts.
    QCoreApplication::processEvents();
    QImage image(kWidth, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, kWidth, height), QRectF(0, 0, kWidth, height));
    // The painter has to let go of the image before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A chart of the bar series over a category axis on the given side and the value axis across
// from it; the chart takes the series and both axes.
QChart* barChart(const QString& title, QAbstractBarSeries* series, const QStringList& categories,
                 QValueAxis* values, Qt::Alignment categoriesAt) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, categoriesAt);
    chart->addAxis(values, categoriesAt == Qt::AlignLeft ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only once both it and the series belong to the chart, hence this
    // order.
    series->attachAxis(categoryAxis);
    series->attachAxis(values);
    return chart;
}

// Whole counts from 0 to at least `most`.
QValueAxis* countAxis(int most) {
    // Rounding to nice numbers can widen the range past the highest count, which keeps the tick
    // labels at round values. Callers pass at least 1, so that the range is not empty.
    auto* counts = new QValueAxis;
    counts->setRange(0, most);
    counts->applyNiceNumbers();
    counts->setLabelFormat(QStringLiteral("%d"));
    return counts;
}

// A chart of one bar per session, from the top down in the given order.
template <typename Value>
QChart* perSession(const QString& title, const QList<const SessionFigures*>& sessions, const QString& setName,
                   Value value, double most) {
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(setName);
    QStringList labels;
    // Categories go from the bottom up.
    for (auto it = sessions.crbegin(); it != sessions.crend(); ++it) {
        *set << value(**it);
        labels << label(**it);
    }
    series->append(set);
    auto* valueAxis = new QValueAxis;
    valueAxis->setRange(0, most);
    valueAxis->applyNiceNumbers();
    QChart* chart = barChart(title, series, labels, valueAxis, Qt::AlignLeft);
    chart->legend()->hide();
    return chart;
}

// Leaves 120 pixels for the title and the axis: 40 rows give 1080, and up to 5 rows stay at the
// minimum of 240.
int heightFor(qsizetype rows) {
    return std::max(240, 120 + kRowHeight * static_cast<int>(rows));
}

// The pointers lead into the sessions of the figures passed in, so the list must not outlive them.
QList<const SessionFigures*> all(const SurveyFigures& figures) {
    QList<const SessionFigures*> sessions;
    for (const SessionFigures& s : figures.sessions)
        sessions << &s;
    return sessions;
}

} // namespace

Chart responsesChart(const SurveyFigures& figures) {
    const QList<const SessionFigures*> sessions = all(figures);
    // Starts at 1 so that the axis keeps a length when there are no sessions or no responses.
    int most = 1;
    for (const SessionFigures* s : sessions)
        most = std::max(most, s->responses);
    const QString title = QStringLiteral("Responses per session");
    QChart* chart = perSession(
        title, sessions, QStringLiteral("Responses"), [](const SessionFigures& s) { return s.responses; },
        most);
    return {title, draw(chart, heightFor(sessions.size()))};
}

Chart shareOfYesChart(const SurveyFigures& figures) {
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Share of yes (%)"));
    QStringList labels;
    // The questions of the figures are in the order of kQuestions, so one index serves the value
    // and its label. A question without a share is drawn as 0.
    for (std::size_t q = 0; q < kQuestions.size(); ++q) {
        *set << 100.0 * figures.overall.questions[q].shareOfYes().value_or(0.0);
        labels << QString::fromUtf8(kQuestions[q].label);
    }
    series->append(set);
    const QString title = QStringLiteral("Share of yes for each question, all sessions");
    auto* percent = new QValueAxis;
    // Fixed at 0 to 100 rather than fitted to the data, so that charts of different surveys can be
    // compared.
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d %%"));
    QChart* chart = barChart(title, series, labels, percent, Qt::AlignBottom);
    chart->legend()->hide();
    return {title, draw(chart, 420)};
}

Chart overallRatingsChart(const SurveyFigures& figures) {
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Ratings"));
    int most = 1;
    // The ratings are counted from the worst to the best, so the first value falls on "1 (bad)".
    for (const int n : figures.overall.ratings) {
        *set << n;
        most = std::max(most, n);
    }
    series->append(set);
    const QString title = QStringLiteral("Rating distribution, all sessions");
    QChart* chart = barChart(title, series, {"1 (bad)", "2 (poor)", "3 (average)", "4 (good)", "5 (awesome)"},
                             countAxis(most), Qt::AlignBottom);
    chart->legend()->hide();
    return {title, draw(chart, 400)};
}

Chart sessionRatingsChart(const SurveyFigures& figures) {
    const QList<const SessionFigures*> sessions = all(figures);
    auto* series = new QHorizontalStackedBarSeries;
    QStringList labels;
    // The labels and each set below must run through the sessions in the same reversed order, or
    // bars would stand beside the wrong session.
    for (auto it = sessions.crbegin(); it != sessions.crend(); ++it)
        labels << label(**it);
    // The five sets are stacked, so a bar is as long as all the ratings of its session together;
    // the axis is sized by that sum and not by the largest single count.
    int most = 1;
    for (const SessionFigures* s : sessions)
        most = std::max(most, s->rated());
    // One set for each rating, not for each session: index 0 holds the ratings of 1 and index 4
    // those of 5.
    for (int r = 0; r < 5; ++r) {
        auto* set = new QBarSet(QString::number(r + 1));
        for (auto it = sessions.crbegin(); it != sessions.crend(); ++it)
            *set << (*it)->ratings[static_cast<std::size_t>(r)];
        series->append(set);
    }
    const QString title = QStringLiteral("Rating distribution per session");
    QChart* chart = barChart(title, series, labels, countAxis(most), Qt::AlignLeft);
    chart->legend()->setAlignment(Qt::AlignTop);
    // The extra 40 pixels make room for the legend, which is needed here to tell the ratings
    // apart.
    return {title, draw(chart, heightFor(sessions.size()) + 40)};
}

Chart rankingChart(const SurveyFigures& figures) {
    QList<const SessionFigures*> ranked;
    // The ranking holds indexes into the sessions, in the order in which the bars appear from the
    // top.
    for (const int i : figures.ranking)
        ranked << &figures.sessions.at(i);
    const QString title =
        QStringLiteral("Sessions ranked by mean rating (at least %1 responses)").arg(kResponsesToRank);
    // The mean is taken without a test, so the ranking must hold only sessions that have one.
    QChart* chart = perSession(
        title, ranked, QStringLiteral("Mean rating"), [](const SessionFigures& s) { return *s.meanRating(); },
        5.0);
    return {title, draw(chart, heightFor(ranked.size()))};
}
