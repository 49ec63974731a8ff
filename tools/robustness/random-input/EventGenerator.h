#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <random>

// Random driver commands from a seed: the same seed gives the same commands on every machine.
// Every command kind the driver has, with coordinates mostly on the screen and now and then off
// it, multi-touch with several point ids, every key the driver names and others, typed text of
// any script, and short and long advances of the clock. Now and then it takes a known route
// from the main menu to a screen that random taps seldom reach (the survey, behind a validated
// badge number), so that the commands after it land there.
class EventGenerator {
public:
    EventGenerator(quint64 seed, QSize screen);

    // The next command line, without its line break.
    QString next();
    // Makes the first commands the route to the survey.
    void startOnTheRouteToTheSurvey();

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    QString coordinate(int extent);
    QString point();
    QString touches();
    QString key();
    QString text();
    QString act();
    QString advance();

    std::mt19937_64 m_random;
    QSize m_screen;
    // The fingers down, by point id, so that moves and ends mostly follow a begin.
    QList<int> m_down;
    // The rest of a route under way.
    QStringList m_route;
};
