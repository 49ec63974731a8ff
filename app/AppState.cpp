/*
 * Renders the running app as one JSON object for the scripted driver. state() gathers the shared
 * fields, the updater's progress, the changes, the reminders and the list sizes, then lets each
 * screen unit add its own entries to the same object. It reads through m_startup, so it may run
 * only after start() has created that. Values without a JSON form become null.
 */
#include "ConferenceApp.h"
#include "NoticesState.h"
#include "Startup.h"

#include <QJsonObject>
#include <cmath>

namespace {

// JSON has no NaN or infinity, so these become null: with no badge stored, attendeeID prints null,
// while a refused one prints 0.
QJsonValue number(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue text(const char* s) {
    return s ? QJsonValue(QString::fromLatin1(s)) : QJsonValue();
}

} // namespace

// A screen without a screenID in its row leaves m_identified on an earlier screen, so this can
// name another screen than screenLabel() does.
QJsonValue ConferenceApp::screenId() const {
    return m_identified ? text(screenRow(*m_identified).screenID) : QJsonValue();
}

QJsonValue ConferenceApp::screenLabel() const {
    return m_onShow ? text(screenRow(*m_onShow).label) : QJsonValue();
}

// The controller's shared fields as the scripted driver's `state` prints them, and each
// screen's own.
QJsonObject ConferenceApp::state() const {
    const DataUpdater& updater = m_startup->updater();
    QJsonObject state{
        {"screenID", screenId()},
        {"currentDay", m_shared.currentDay},
        {"savedScrollY", m_shared.savedScrollY},
        {"sessionDetailsReturn",
         m_sessionDetailsReturn ? text(screenRow(*m_sessionDetailsReturn).label) : QJsonValue()},
        {"attendeeID", number(m_shared.attendeeID)},
        {"isMoving", m_scroll.isMoving},
        {"listMoved", m_scroll.listMoved},
        {"bottomY", number(m_scroll.bottomY)},
        {"bufferY", number(m_scroll.bufferY)},
        {"currentSession", QJsonObject{{"sessionID", static_cast<qint64>(m_currentSession->sessionID)},
                                       {"title", m_currentSession->title},
                                       {"favorite", m_currentSession->favorite}}},
        {"currentSpeaker", QJsonObject{{"speaker_id", static_cast<qint64>(m_currentSpeaker->speaker_id)}}},
        {"updater", QJsonObject{{"state", DataUpdater::stateName(updater.state())},
                                {"updateIndex", static_cast<int>(updater.updateIndex())},
                                {"numberofUpdates", static_cast<int>(updater.numberofUpdates())}}},
        {"changes", changesState(m_database.changes(), m_data)},
        {"reminders", remindersState(m_reminders)},
        {"counts", QJsonObject{{"speakers", static_cast<int>(m_data.speakers.size())},
                               {"sundayData", static_cast<int>(m_data.sundayData.size())},
                               {"mondayData", static_cast<int>(m_data.mondayData.size())},
                               {"tuesdayData", static_cast<int>(m_data.tuesdayData.size())},
                               {"wednesdayData", static_cast<int>(m_data.wednesdayData.size())}}},
    };
    // Units that are not on show are asked too; the flag tells each whether it is the one on show.
    for (const ScreenRow& row : screenTable())
        unit(row.id).describe(state, m_onShow == row.id);
    return state;
}
