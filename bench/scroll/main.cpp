// How smoothly a long day scrolls: a day of 300 sessions at 480 x 800, offscreen. A drag of 60
// moves and the 1 s glide that follows, each frame handled and painted, against painting the
// same screen without its list in the same run; the cost of one touch move alone; and the cost
// of building the 300-row day (entering the screen, changing the day). The frames are measured
// in five trials, of which the median is reported.
//
// usage: bench-scroll

#include "ConferenceApp.h"
#include "Device.h"
#include "FrameTiming.h"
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

constexpr int kSessions = 300;
constexpr int kTrials = 5;

QJsonArray day(const QString& name, int date, int firstId) {
    const char* tracks[] = {"Keynote", "Business", "Design", "Development", "General", "Hands-On", "Mobile"};
    QJsonArray out;
    for (int i = 0; i < kSessions; ++i) {
        const int minutes = 8 * 60 + i * 2;
        const QString hhmm =
            QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
        out.append(QJsonObject{
            {"sessionID", firstId + i},
            {"day", name},
            {"time", hhmm},
            {"timestamp", QString("2012-04-%1 %2:00").arg(date).arg(hhmm)},
            {"title", QString("Session %1 on building apps that stay fast on every phone").arg(i)},
            {"speakerID", QString::number(1 + i % 50)},
            {"trackName", tracks[i % 7]},
            {"room", QString("Room %1").arg(200 + i % 6)},
            {"hasChild", i % 9 ? "TRUE" : "FALSE"},
            {"favorite", i % 5 == 0 ? 1 : 0},
            {"details", "<p>About the session.</p>"}});
    }
    return out;
}

bool writePackage(const QString& dir) {
    QJsonArray speakers;
    for (int i = 1; i <= 50; ++i)
        speakers.append(QJsonObject{{"speaker_id", i},
                                    {"speaker_firstname", QString("First%1").arg(i)},
                                    {"speaker_lastname", "Last"}});
    QJsonArray sessions = day("Monday", 16, 1000);
    for (const auto& v : day("Tuesday", 17, 5000))
        sessions.append(v);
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    platform::substituteFonts();
    QTemporaryDir package;
    QTemporaryDir storage;
    if (!writePackage(package.path())) {
        std::fputs("bench-scroll: cannot build the 300-session programme\n", stderr);
        return 1;
    }
    platform::Device device({{480, 800},
                             platform::AppFolders(package.path(), storage.path()),
                             {},
                             QStringLiteral("none"),
                             QDateTime(QDate(2012, 4, 16), QTime(9, 30)),
                             true});
    ConferenceApp app(device.services());
    if (!device.loadLayouts(app.layoutNeeds()).isEmpty())
        return 1;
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

    // Building the day: entering the screen, and the arrow to the next 300-row day and back.
    std::vector<double> entries;
    std::vector<double> dayChanges;
    for (int i = 0; i < 15; ++i) {
        entries.push_back(micros([&] { app.showScreen(QStringLiteral("schedule")); }));
        for (int step = 0; step < 2; ++step) {
            const QPointF arrow(step == 0 ? 448 : 32, 141);
            dayChanges.push_back(micros([&] {
                stage.touchBegin(0, arrow);
                stage.touchEnd(0, arrow);
            }));
        }
        app.showScreen(QStringLiteral("main"));
    }
    app.showScreen(QStringLiteral("schedule"));
    paint();

    // A trial is four rounds, each of floor frames (the same screen without its list, fully
    // repainted) and of a drag of 60 moves with the glide that follows, down the list and back
    // up, so that the two are measured in the same conditions. Trials are repeated and the
    // median trial is reported: a burst of load on the machine then spoils one trial's tail,
    // not the figure, while a slow frame of the app's own shows in every trial.
    platform::Element* list = &app.element(QStringLiteral("sessionList_mc"));
    auto trial = [&] {
        Trial t;
        for (int round = 0; round < 4; ++round) {
            list->hide();
            for (int i = 0; i < 30; ++i) {
                t.empty.push_back(micros(paint));
                idle();
            }
            list->show();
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
    std::vector<Trial> trials;
    trials.reserve(kTrials);
    for (int i = 0; i < kTrials; ++i)
        trials.push_back(trial());
    // Ordered by the tail's ratio to the floor; the middle one is reported.
    std::sort(trials.begin(), trials.end(),
              [](const Trial& a, const Trial& b) { return a.tailRatio() < b.tailRatio(); });
    const Trial& median = trials[trials.size() / 2];
    const std::vector<double>& empty = median.empty;
    const std::vector<double>& frames = median.frames;

    // A touch move alone, without its paint.
    std::vector<double> moves;
    stage.touchBegin(0, QPointF(240, 500));
    for (int i = 0; i < 2000; ++i) {
        const double to = 500 + ((i % 40) < 20 ? i % 20 : 20 - i % 20) * 5;
        moves.push_back(micros([&] { stage.touchMove(0, QPointF(240, to)); }));
    }
    stage.touchEnd(0, QPointF(240, 500));

    const double floor = percentile(empty, 0.5);
    std::printf("scrolling a day of %d sessions at 480 x 800 (offscreen), in microseconds\n", kSessions);
    std::printf("  empty-screen frame (the floor): median %8.1f\n", floor);
    std::printf("  scrolling frame:                median %8.1f  (%.2f x floor)\n", percentile(frames, 0.5),
                percentile(frames, 0.5) / floor);
    std::printf("                                  p99    %8.1f  (%.2f x floor)\n", percentile(frames, 0.99),
                percentile(frames, 0.99) / floor);
    std::printf("  p99 / floor of the %d trials:  ", kTrials);
    for (const Trial& t : trials)
        std::printf(" %.2f", t.tailRatio());
    std::printf(" (the middle one is shown above)\n");
    std::printf("  touch move alone:               median %8.1f  p99 %.1f\n", percentile(moves, 0.5),
                percentile(moves, 0.99));
    std::printf("  building the day, entry:        median %8.1f  max %.1f\n", percentile(entries, 0.5),
                percentile(entries, 1.0));
    std::printf("  building the day, day change:   median %8.1f  max %.1f\n", percentile(dayChanges, 0.5),
                percentile(dayChanges, 1.0));
    const bool frameOk = percentile(frames, 0.99) <= 2 * floor;
    const bool moveOk = percentile(moves, 0.5) < 50;
    const bool buildOk = percentile(entries, 0.5) < 20000 && percentile(dayChanges, 0.5) < 20000;
    std::printf("targets: p99 frame <= 2 x floor: %s; touch move < 50 us: %s; 300-row day < 20 ms: %s\n",
                frameOk ? "met" : "MISSED", moveOk ? "met" : "MISSED", buildOk ? "met" : "MISSED");
    return 0;
}
