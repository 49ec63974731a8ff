#pragma once

#include "ChildRun.h"

#include <QString>
#include <vector>

// One measured case: the floor program, or the app on one package with fresh or installed
// storage, and the figures of its timed runs.
class StartupCase {
public:
    enum class Storage { None, Fresh, Installed };

    // A program that is no app: the floor, which takes no arguments, or raw SQLite's reading.
    StartupCase(QString name, QString program, QStringList arguments = {});
    // The app on the package built from `source`; a Fresh case gets an empty storage folder for
    // every run, an Installed one keeps its folder from its untimed first run on.
    StartupCase(QString name, QString app, QString package, QString source, Storage storage);

    // Each run, once the main menu is shown, opens the schedule on the day of the programme
    // with the most sessions and then reports; the run starts on the Monday of the conference.
    void openLongestDay();

    // The untimed runs before the timed ones: an Installed case installs its programme, and every
    // case is run once with `state` to check that the main menu came with the whole programme.
    // Returns an empty text or what was wrong.
    QString prepare(const QString& workDir);
    // One timed run of start, main menu and exit; returns an empty text or what failed.
    QString measure();

    const QString& name() const { return m_name; }
    // From the start to the main menu shown (the floor: to its end), and to the exit.
    const std::vector<double>& shownMs() const { return m_shownMs; }
    const std::vector<double>& wallMs() const { return m_wallMs; }
    // The CPU time of all the process's threads, to its exit.
    const std::vector<double>& cpuMs() const { return m_cpuMs; }
    const std::vector<double>& peakMiB() const { return m_peakMiB; }
    // What the checking run wrote to its standard error, if anything.
    const QString& notes() const { return m_notes; }

private:
    ChildRun runOnce(const QByteArray& script, QString& storageUsed);
    QByteArray timedScript() const;
    QString checkState(const QString& storageUsed) const;

    QString m_name;
    QString m_program;
    QStringList m_arguments; // of a program that is no app
    QString m_package;
    QString m_source;
    Storage m_storage = Storage::None;
    // Driver lines run after the main menu is shown, and the day that they open (-1: none).
    QByteArray m_afterMenu;
    int m_openedDay = -1;
    QString m_workDir;
    QString m_notes;
    int m_runCount = 0;
    std::vector<double> m_shownMs;
    std::vector<double> m_wallMs;
    std::vector<double> m_cpuMs;
    std::vector<double> m_peakMiB;
};
