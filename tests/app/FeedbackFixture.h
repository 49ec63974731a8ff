#pragma once

#include "AppRun.h"
#include "FixturePackage.h"
#include "ScriptedHttpServer.h"

#include <QTemporaryDir>
#include <QUrlQuery>

// The app on a small programme (one Monday session with a description, opened from the first
// schedule row) with its survey service pointed at a scripted test server, and the steps that
// lead to the attendee dialog and the survey.
class FeedbackFixture {
public:
    // The survey service is the scripted server, or whatever listens on `servicePort`.
    explicit FeedbackFixture(int timeoutMs = 3000, quint16 servicePort = 0);

    static const QString kValidatePath;
    static const QString kSubmitPath;
    // A validation answer with that rowCount attribute.
    static QByteArray rowCountAnswer(const QString& rowCount);

    ScriptedHttpServer& server() { return m_server; }
    QString storage() const { return m_storage.path(); }
    // Runs a script on a fresh app run (the storage is kept between runs) and quits.
    AppResult run(const QString& script, const QString& screen = QStringLiteral("480x800"));
    AppOptions options(const QString& screen = QStringLiteral("480x800")) const;

    // From the start to the session details of the first row.
    static QString openDetails(int screenWidth = 480);
    // The survey button, with the slide of the attendee dialog run to its end.
    static QString tapSurveyButton();
    // Types the number into the dialog's field and taps Save, without waiting for the answer.
    static QString typeAndSave(const QString& number, int screenHeight = 800);
    // On the survey: drags the form up to its footer and taps Submit, without waiting for the answer.
    static QString submitSurvey();
    // The fields of a request body.
    static QUrlQuery fields(const QByteArray& body);

private:
    FixturePackage m_package;
    QTemporaryDir m_storage;
    QTemporaryDir m_settingsDir;
    QString m_settings;
    ScriptedHttpServer m_server;
};
