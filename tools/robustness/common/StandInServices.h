#pragma once

#include <QProcess>
#include <QTemporaryDir>

// The stand-in services (data, survey and tiles) on a free port of 127.0.0.1, serving the
// demonstration update (or the update files of another folder), for as long as this object lives,
// and a settings file that points the app at them.
class StandInServices {
public:
    StandInServices(const QString& server, const QString& sourceDir, const QString& dataDir = {});
    ~StandInServices();
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    // Empty when the services run; otherwise why they do not.
    const QString& problem() const { return m_problem; }
    QString settingsFile() const { return m_dir.filePath("stand-in.ini"); }
    // Settings that point every service at a port where nothing listens.
    QString refusedSettingsFile() const { return m_dir.filePath("refused.ini"); }
    // Settings with the survey service alone: the conference data server refuses.
    QString surveyOnlySettingsFile() const { return m_dir.filePath("survey-only.ini"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_problem;
};
