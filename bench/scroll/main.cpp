// How smoothly a day scrolls, and whether its costs depend on what is on screen rather than on
// the length of the day: days of 30, 300 and 3,000 sessions at 480 x 800, offscreen, side by
// side in one run (Sunday, Monday and Tuesday of one programme; Wednesday has none). For each
// day: a drag of 60 moves and the 1 s glide that follows, each frame handled and painted,
// against painting the same screen with its list hidden (the floor); the floor beside the same
// screen on the day without sessions; the cost of one touch move alone; and the cost of
// building the day (entering the screen, changing to it from the day before). The days take
// turns in every measurement, so that a change in the machine's load falls on all of them
// alike; the frames are measured in five trials a day, of which the median is reported.
//
// usage: bench-scroll [--rows N]   (with --rows, one day of N sessions)

#include "ConferenceApp.h"
#include "Device.h"
#include "FrameTiming.h"
#include "MachineFacts.h"
#include "ProgrammeWriter.h"
#include "display/Fonts.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTrials = 5;
const int kSizes[] = {30, 300, 3000};

QJsonArray day(const QString& name, int date, int firstId, int sessions) {
    const char* tracks[] = {"Keynote", "Business", "Design", "Development", "General", "Hands-On", "Mobile"};
    QJsonArray out;
    for (int i = 0; i < sessions; ++i) {
        // Spread over the day from 8:00 to 22:00, whatever the number of sessions.
        const int minutes = 8 * 60 + i * 14 * 60 / sessions;
        const QString hhmm =
            QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
        out.append(QJsonObject{
            {"sessionID", firstId + i},
            {"day", name},
            {"time", hhmm},
            {"timestamp", QString("2012-04-%1 %2:00").arg(date).arg(hhmm)},
            // Titles of one length on every day, so that no day has more of them to cut short.
            {"title",
             QString("Session %1 on building apps that stay fast on every phone").arg(i, 4, 10, QChar('0'))},
            {"speakerID", QString::number(1 + i % 50)},
            {"trackName", tracks[i % 7]},
            {"room", QString("Room %1").arg(200 + i % 6)},
            {"hasChild", i % 9 ? "TRUE" : "FALSE"},
            {"favorite", i % 5 == 0 ? 1 : 0},
            {"details", "<p>About the session.</p>"}});
    }
    return out;
}

// The days measured, from Sunday on; Wednesday, the last day, has no sessions.
bool writePackage(const QString& dir, const std::vector<int>& sizes) {
    QJsonArray speakers;
    for (int i = 1; i <= 50; ++i)
        speakers.append(QJsonObject{{"speaker_id", i},
                                    {"speaker_firstname", QString("First%1").arg(i)},
                                    {"speaker_lastname", "Last"}});
    const char* names[] = {"Sunday", "Monday", "Tuesday"};
    QJsonArray sessions;
    for (std::size_t d = 0; d < sizes.size(); ++d) {
        for (const auto& v :
             day(names[d], 15 + static_cast<int>(d), 100000 * (1 + static_cast<int>(d)), sizes[d]))
            sessions.append(v);
    }
    const auto programme = completeProgramme(speakers, sessions);
    if (!programme || !writeProgramme(programme.value(), dir))
        return false;
    const QString built = QStringLiteral(QUILLON_PACKAGE_DIR);
    return QFile::link(built + "/layouts", dir + "/layouts") &&
           QFile::link(built + "/pictures", dir + "/pictures") &&
           QFile::link(built + "/prerendered", dir + "/prerendered");
}

struct Trial {
    std::vector<double> empty;
    std::vector<double> frames;
    double tailRatio() const { return percentile(frames, 0.99) / percentile(empty, 0.5); }
};

void settle(platform::Device& device) {
    QElapsedTimer limit;
    limit.start();
    while ((device.activity().outstanding() > 0 || limit.elapsed() < 50) && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

constexpr int kEmptyDay = 3;

// Every day of the programme measured in turn; the figures of each as one JSON object.
std::vector<QJsonObject> measure(const std::vector<int>& sizes) {
    QTemporaryDir package;
    QTemporaryDir storage;
    if (!writePackage(package.path(), sizes)) {
        std::fputs("bench-scroll: cannot build the programme\n", stderr);
        return {};
    }
    platform::Device device({{480, 800},
                             platform::AppFolders(package.path(), storage.path()),
                             {},
                             QStringLiteral("none"),
                             QDateTime(QDate(2012, 4, 16), QTime(9, 30)),
                             true});
    ConferenceApp app(device.services());
    if (!device.loadLayouts(app.layoutNeeds()).isEmpty())
        return {};
    app.start();
    device.view().show();
    settle(device);
    platform::VirtualClock& clock = *device.virtualClock();
    platform::Stage& stage = device.stage();
    QWidget* viewport = device.view().viewport();
    // A frame: what is pending is handled and the view paints what changed, once, as the
    // event loop does. The floor asks for a full repaint of the screen without its list.
    auto handle = [] { QCoreApplication::processEvents(); };
    auto paint = [&] {
        viewport->update();
        handle();
    };
    // The rest of a 60 Hz frame, in which the event loop does the work that can wait.
    QElapsedTimer cadence;
    cadence.start();
    auto idle = [&] {
        while (cadence.nsecsElapsed() < 16'000'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        cadence.restart();
    };
    const QPointF nextArrow(448, 141);
    auto showDay = [&](int d) {
        app.setCurrentDay(d);
        app.keepListPosition(180);
        app.showScreen(ScreenId::Schedule);
        handle();
    };
    auto list = [&] { return app.screenRoot().find(QStringLiteral("sessionList_mc")); };
    const std::size_t days = sizes.size();

    // Building the day: entering the screen on it, and the arrow to it from the day before.
    std::vector<std::vector<double>> entries(days);
    std::vector<std::vector<double>> dayChanges(days);
    for (int i = 0; i < 15; ++i) {
        for (std::size_t d = 0; d < days; ++d) {
            app.showScreen(ScreenId::Main);
            handle();
            app.setCurrentDay(static_cast<int>(d));
            entries[d].push_back(micros([&] { app.showScreen(ScreenId::Schedule); }));
            showDay(d == 0 ? kEmptyDay : static_cast<int>(d) - 1);
            dayChanges[d].push_back(micros([&] {
                stage.touchBegin(0, nextArrow);
                stage.touchEnd(0, nextArrow);
            }));
        }
    }

    // A trial is four rounds, each of floor frames (the same screen with its list hidden, fully
    // repainted) and of a drag of 60 moves with the glide that follows, down the list and back
    // up, so that the two are measured in the same conditions. Trials are repeated and the
    // median trial is reported: a burst of load on the machine then spoils one trial's tail,
    // not the figure, while a slow frame of the app's own shows in every trial.
    auto trial = [&] {
        Trial t;
        for (int round = 0; round < 4; ++round) {
            list()->hide();
            for (int i = 0; i < 30; ++i) {
                t.empty.push_back(micros(paint));
                idle();
            }
            list()->show();
            paint();
            idle();
            const double step = round % 2 == 0 ? -8 : 8;
            double y = round % 2 == 0 ? 700 : 250;
            stage.touchBegin(0, QPointF(240, y));
            for (int i = 0; i < 60; ++i) {
                clock.advance(8);
                y += step;
                t.frames.push_back(micros([&] {
                    stage.touchMove(0, QPointF(240, y));
                    handle();
                }));
                idle();
            }
            stage.touchEnd(0, QPointF(240, y));
            for (int i = 0; i < 63; ++i) {
                t.frames.push_back(micros([&] {
                    clock.advance(16);
                    handle();
                }));
                idle();
            }
        }
        return t;
    };
    std::vector<std::vector<Trial>> trials(days);
    for (int i = 0; i < kTrials; ++i) {
        for (std::size_t d = 0; d < days; ++d) {
            showDay(static_cast<int>(d));
            paint();
            trials[d].push_back(trial());
        }
    }

    // A touch move alone, without its paint.
    std::vector<std::vector<double>> moves(days);
    for (int round = 0; round < 4; ++round) {
        for (std::size_t d = 0; d < days; ++d) {
            showDay(static_cast<int>(d));
            stage.touchBegin(0, QPointF(240, 500));
            for (int i = 0; i < 500; ++i) {
                const double to = 500 + ((i % 40) < 20 ? i % 20 : 20 - i % 20) * 5;
                moves[d].push_back(micros([&] { stage.touchMove(0, QPointF(240, to)); }));
            }
            stage.touchEnd(0, QPointF(240, 500));
            clock.advance(1000);
            handle();
        }
    }

    // The floor with each day's list hidden, beside the floor on the day without sessions
    // (its empty list hidden too), frame by frame in turn.
    std::vector<std::vector<double>> hiddenList(days);
    std::vector<std::vector<double>> noList(days);
    for (int i = 0; i < 40; ++i) {
        for (std::size_t d = 0; d < days; ++d) {
            for (const int shown : {static_cast<int>(d), kEmptyDay}) {
                showDay(shown);
                list()->hide();
                paint();
                (shown == kEmptyDay ? noList : hiddenList)[d].push_back(micros(paint));
                idle();
            }
        }
    }

    // The tail of each day against that of the middle day, trial by trial: the trials of the days
    // ran one after the other, so a slow spell of the machine weighs on both sides of a ratio.
    auto pairedTail = [&](std::size_t d) {
        std::vector<double> ratios;
        for (int i = 0; i < kTrials; ++i) {
            const auto t = static_cast<std::size_t>(i);
            ratios.push_back(percentile(trials[d][t].frames, 0.99) /
                             percentile(trials[std::min<std::size_t>(1, days - 1)][t].frames, 0.99));
        }
        return percentile(ratios, 0.5);
    };
    std::vector<double> tails;
    for (std::size_t d = 0; d < days; ++d)
        tails.push_back(pairedTail(d));
    std::vector<QJsonObject> out;
    for (std::size_t d = 0; d < days; ++d) {
        // Ordered by the tail's ratio to the floor; the middle one is reported.
        std::sort(trials[d].begin(), trials[d].end(),
                  [](const Trial& a, const Trial& b) { return a.tailRatio() < b.tailRatio(); });
        const Trial& median = trials[d][trials[d].size() / 2];
        out.push_back(QJsonObject{
            {"rows", sizes[d]},
            {"floor", percentile(median.empty, 0.5)},
            {"frameMedian", percentile(median.frames, 0.5)},
            {"frameP99", percentile(median.frames, 0.99)},
            {"tailToMiddle", tails[d]},
            {"hiddenList", percentile(hiddenList[d], 0.5)},
            {"noList", percentile(noList[d], 0.5)},
            {"move", percentile(moves[d], 0.5)},
            {"moveP99", percentile(moves[d], 0.99)},
            {"entry", percentile(entries[d], 0.5)},
            {"dayChange", percentile(dayChanges[d], 0.5)},
        });
    }
    return out;
}

void printRow(const char* label, const std::vector<QJsonObject>& sizes, const char* key) {
    std::printf("  %-42s", label);
    for (const QJsonObject& s : sizes)
        std::printf(" %10.1f", s.value(key).toDouble());
    std::printf("\n");
}

void printRatioRow(const char* label, const std::vector<QJsonObject>& sizes, const char* key,
                   const char* over) {
    std::printf("  %-42s", label);
    for (const QJsonObject& s : sizes)
        std::printf(" %9.2fx", s.value(key).toDouble() / s.value(over).toDouble());
    std::printf("\n");
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    platform::substituteFonts();
    const QStringList args = QCoreApplication::arguments();
    std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    if (args.size() == 3 && args[1] == QLatin1String("--rows")) {
        bool ok = false;
        const int rows = args[2].toInt(&ok);
        if (!ok || rows < 1) {
            std::fputs("bench-scroll: --rows takes a number of sessions of at least 1\n", stderr);
            return 2;
        }
        sizes = {rows};
    } else if (args.size() != 1) {
        std::fputs("usage: bench-scroll [--rows N]\n", stderr);
        return 2;
    }
    const std::vector<QJsonObject> days = measure(sizes);
    if (days.empty())
        return 1;
    std::printf("scrolling a day at 480 x 800 (offscreen), in microseconds, medians\n");
    std::printf("%s\n", qPrintable(machineLine()));
    std::printf("  %-42s", "rows in the day");
    for (const int rows : sizes)
        std::printf(" %10d", rows);
    std::printf("\n");
    printRow("empty-screen frame, list hidden (floor)", days, "floor");
    printRow("scrolling frame, median", days, "frameMedian");
    printRow("scrolling frame, 99th percentile", days, "frameP99");
    printRatioRow("  99th percentile / floor", days, "frameP99", "floor");
    if (days.size() >= 3) {
        std::printf("  %-42s", "  99th percentile / 300 rows', by trial");
        for (const QJsonObject& d : days)
            std::printf(" %9.2fx", d.value("tailToMiddle").toDouble());
        std::printf("\n");
    }
    printRow("empty frame, list hidden", days, "hiddenList");
    printRow("empty frame, day without a list", days, "noList");
    printRatioRow("  hidden list / without", days, "hiddenList", "noList");
    printRow("touch move alone", days, "move");
    printRow("touch move alone, 99th percentile", days, "moveP99");
    printRow("building the day, entry", days, "entry");
    printRow("building the day, day change", days, "dayChange");
    const bool movesOk = std::all_of(days.begin(), days.end(),
                                     [](const QJsonObject& s) { return s.value("move").toDouble() < 5; });
    if (days.size() < 3) {
        std::printf("target: touch move < 5 us: %s\n", verdict(movesOk));
        return 0;
    }
    const QJsonObject& mid = days[1];
    const QJsonObject& large = days[2];
    const double p99 = large.value("frameP99").toDouble();
    // Trial by trial, and on the median trials as well.
    const bool tailFlat =
        large.value("tailToMiddle").toDouble() <= 1.2 && p99 <= 1.2 * mid.value("frameP99").toDouble();
    const bool tailOk = p99 <= 2 * large.value("floor").toDouble();
    const bool hiddenOk = large.value("hiddenList").toDouble() <= 1.1 * large.value("noList").toDouble();
    const bool buildFlat = large.value("entry").toDouble() <= 2 * mid.value("entry").toDouble() &&
                           large.value("dayChange").toDouble() <= 2 * mid.value("dayChange").toDouble();
    std::printf(
        "targets at 3,000 rows: p99 frame <= 1.2 x that at 300: %s; <= 2 x floor: %s; hidden list <= 1.1 x "
        "without: %s; touch move < 5 us at every size: %s; building the day <= 2 x that at 300: %s\n",
        verdict(tailFlat), verdict(tailOk), verdict(hiddenOk), verdict(movesOk), verdict(buildFlat));
    return 0;
}
