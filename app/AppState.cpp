#include "ConferenceApp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

QJsonValue number(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue text(const QString& s) {
    return s.isNull() ? QJsonValue() : QJsonValue(s);
}

} // namespace

// The controller's shared fields as the scripted driver's `state` prints them.
QJsonObject ConferenceApp::state() const {
    QJsonArray answerList;
    for (double a : answers)
        answerList.append(a);
    QJsonObject session;
    session["sessionID"] = static_cast<qint64>(currentSession ? currentSession->sessionID : 0);
    session["title"] = currentSession ? currentSession->title : QString();
    session["favorite"] = currentSession && currentSession->favorite;
    QJsonObject speaker;
    speaker["speaker_id"] = static_cast<qint64>(currentSpeaker ? currentSpeaker->speaker_id : 0);
    return {
        {"screenID", screenId()},
        {"currentDay", currentDay},
        {"favDay", favDay},
        {"savedScrollY", savedScrollY},
        {"sessionDetailsReturn", text(sessionDetailsReturn)},
        {"attendeeID", number(attendeeID)},
        {"isMoving", scroll.isMoving},
        {"listMoved", scroll.listMoved},
        {"bottomY", number(scroll.bottomY)},
        {"bufferY", number(scroll.bufferY)},
        {"currentSession", session},
        {"currentSpeaker", speaker},
        {"answers", answerList},
        {"updater", QJsonObject{{"state", DataUpdater::stateName(updater.state())},
                                {"updateIndex", static_cast<int>(updater.updateIndex)},
                                {"numberofUpdates", static_cast<int>(updater.numberofUpdates)}}},
        {"debug_txt", debugText},
        {"counts", QJsonObject{{"speakers", static_cast<int>(data.speakers.size())},
                               {"sundayData", static_cast<int>(data.sundayData.size())},
                               {"mondayData", static_cast<int>(data.mondayData.size())},
                               {"tuesdayData", static_cast<int>(data.tuesdayData.size())},
                               {"wednesdayData", static_cast<int>(data.wednesdayData.size())}}},
    };
}
