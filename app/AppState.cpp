#include "ConferenceApp.h"
#include "FavoritesScreen.h"
#include "MapScreen.h"
#include "NoticesState.h"
#include "SessionDetailsScreen.h"
#include "SurveyScreen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

QJsonValue number(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue textOrNull(const QString& s) {
    return s.isNull() ? QJsonValue() : QJsonValue(s);
}

} // namespace

// The controller's shared fields as the scripted driver's `state` prints them.
QJsonObject ConferenceApp::state() const {
    QJsonArray answerList;
    for (double a : m_survey->answers())
        answerList.append(a);
    const SessionVO* currentSession = m_shared.currentSession;
    const SpeakerVO* currentSpeaker = m_shared.currentSpeaker;
    QJsonObject session;
    session["sessionID"] = static_cast<qint64>(currentSession ? currentSession->sessionID : 0);
    session["title"] = currentSession ? currentSession->title : QString();
    session["favorite"] = currentSession && currentSession->favorite;
    QJsonObject speaker;
    speaker["speaker_id"] = static_cast<qint64>(currentSpeaker ? currentSpeaker->speaker_id : 0);
    return {
        {"screenID", screenId()},
        {"currentDay", m_shared.currentDay},
        {"favDay", m_favorites->favDay()},
        {"savedScrollY", m_shared.savedScrollY},
        {"sessionDetailsReturn", textOrNull(m_shared.sessionDetailsReturn)},
        {"attendeeID", number(m_shared.attendeeID)},
        {"isMoving", m_scroll.isMoving},
        {"listMoved", m_scroll.listMoved},
        {"bottomY", number(m_scroll.bottomY)},
        {"bufferY", number(m_scroll.bufferY)},
        {"currentSession", session},
        {"currentSpeaker", speaker},
        {"answers", answerList},
        {"updater", QJsonObject{{"state", DataUpdater::stateName(m_updater.state())},
                                {"updateIndex", static_cast<int>(m_updater.updateIndex)},
                                {"numberofUpdates", static_cast<int>(m_updater.numberofUpdates)}}},
        {"debug_txt", m_details->debugText()},
        {"map", m_mapScreen->map() ? QJsonValue(m_mapScreen->map()->describe()) : QJsonValue()},
        {"changes", changesState(m_database.changes(), m_data)},
        {"reminders", remindersState(m_reminders)},
        {"counts", QJsonObject{{"speakers", static_cast<int>(m_data.speakers.size())},
                               {"sundayData", static_cast<int>(m_data.sundayData.size())},
                               {"mondayData", static_cast<int>(m_data.mondayData.size())},
                               {"tuesdayData", static_cast<int>(m_data.tuesdayData.size())},
                               {"wednesdayData", static_cast<int>(m_data.wednesdayData.size())}}},
    };
}
