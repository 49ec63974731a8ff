#pragma once

#include "ReportCharts.h"
#include "SurveyFigures.h"

#include <QByteArray>
#include <QList>

// report.csv: one row per session with responses, then one of all sessions ("all"), each with
// its responses, the yes, answered and share of yes of every question, how many gave each
// rating, the ratings behind the mean, the mean, its rank and why it has none.
QByteArray reportCsv(const SurveyFigures& figures);

// report.html: one page that needs nothing beside it (the charts are PNG inside it, the style
// is its own): the summary, the charts, the ranking, the sessions not ranked (marked), and
// every session's figures.
QByteArray reportHtml(const SurveyFigures& figures, const QList<Chart>& charts);

// Why a session has no rank, or nothing when it has one.
QString unrankedReason(const SessionFigures& session);
