#pragma once

#include "SurveyFigures.h"

#include <QByteArray>
#include <QChart>
#include <QString>
#include <memory>

// The report's charts, laid out with Qt Charts offscreen (a QApplication must exist) and drawn
// into PNG. The page gives each its title as the caption; the chart draws none of its own. An
// axis that counts (responses, ratings) has whole numbers at whole steps.
struct ChartLayout {
    QString title;
    std::unique_ptr<QChart> chart;
    int height;
};

ChartLayout responsesChart(const SurveyFigures& figures);
ChartLayout shareOfYesChart(const SurveyFigures& figures);
ChartLayout overallRatingsChart(const SurveyFigures& figures);
ChartLayout sessionRatingsChart(const SurveyFigures& figures);
ChartLayout rankingChart(const SurveyFigures& figures);

// The whole steps of an axis that counts up to `most`: at most eight steps of 1, 2 or 5 times a
// power of ten, to the first step at or above `most` (at least 1).
struct CountSteps {
    int top;
    int step;
};
CountSteps countSteps(int most);

struct Chart {
    QString title;
    QByteArray png;
};

Chart drawChart(ChartLayout layout);
