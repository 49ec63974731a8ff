#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// How the app is started for one run: its binary, package, screen and network, and the
// settings that point it at the stand-in services or at a port where nothing listens.
struct SessionSetup {
    QString app;
    QString package;
    QString screen = QStringLiteral("480x800");
    QString network = QStringLiteral("none");
    QString settingsFile; // empty: the defaults
    QString scale;        // a --scale ratio; empty: the screen's own
    int timeLimitMs = 300000;
    // The storage holds a session database that is no database: the start restores it and the
    // main menu tells of it.
    bool damagedProgramme = false;
    // Sessions that a first run without a network installs and stars before the run, whose
    // update the run's data server then serves: the main menu tells of the starred sessions
    // changed, and the changes screen lists them.
    QList<int> starredFirst;
};

// What one run of a script came to. A fault is a crash or a status other than 0, a line on
// standard error that is not one of the app's own ("quillon-guide: ..."), a run that does not
// end in time, or a screen that the screen table does not have.
struct SessionOutcome {
    enum class Fault { None, Crash, Warning, Hang, UnknownScreen };
    Fault fault = Fault::None;
    QString detail;        // the first line that shows the fault
    int commandsRun = 0;   // commands known to have run (up to the last line the app printed)
    QSet<QString> screens; // labels of the screens the dumps showed
    QString errors;        // standard error, whole

    static QString faultName(Fault fault);
};

// What the damaged session database of such a run holds.
constexpr char kDamagedProgramme[] = "This is no database.";

// Runs the app on a fresh storage folder (with a damaged session database in it, when the set-up
// says so) with the script on its standard input.
SessionOutcome runSession(const SessionSetup& setup, const QStringList& script);
