#pragma once

#include "Outcome.h"

#include <QProcess>
#include <QTemporaryDir>

// The stand-in services (data, survey and tiles) on a free port of 127.0.0.1, serving the
// demonstration update (or the update files of another folder), for as long as this object lives,
// and a settings file that points the app at them. Each settings file has a twin that also asks
// for the dark colour scheme.
class StandInServices {
public:
    StandInServices(const QString& server, const QString& sourceDir, const QString& dataDir = {});
    ~StandInServices();
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    // Whether the services run; failed with why they do not.
    const platform::Done& started() const { return m_started; }
    QString settingsFile() const { return m_dir.filePath("stand-in.ini"); }
    // Settings that point every service at a port where nothing listens.
    QString refusedSettingsFile() const { return m_dir.filePath("refused.ini"); }
    // Settings with the survey service alone: the conference data server refuses.
    QString surveyOnlySettingsFile() const { return m_dir.filePath("survey-only.ini"); }
    // Nothing but the dark colour scheme.
    QString darkOnlySettingsFile() const { return m_dir.filePath("dark.ini"); }
    // The twin of one of the files above that asks for the dark colour scheme too.
    static QString inTheDark(const QString& settingsFile);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    platform::Done m_started;
};
