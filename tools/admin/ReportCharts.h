#pragma once

#include "SurveyFigures.h"

#include <QByteArray>
#include <QString>

// The report's charts, drawn with Qt Charts offscreen (a QApplication must exist) into PNG.
struct Chart {
    QString title;
    QByteArray png;
};

Chart responsesChart(const SurveyFigures& figures);
Chart shareOfYesChart(const SurveyFigures& figures);
Chart overallRatingsChart(const SurveyFigures& figures);
Chart sessionRatingsChart(const SurveyFigures& figures);
Chart rankingChart(const SurveyFigures& figures);
