#pragma once

#include "valueObjects/SessionVO.h"
#include "valueObjects/SpeakerVO.h"

#include <QString>
#include <limits>
#include <vector>

// The fields that pass from one screen to the next. The controller owns them for the whole
// run; a screen reads what the screen before it left and leaves what the next one needs.
struct SharedFields {
    // The conference day the schedule shows, 0 (Sunday) to 3 (Wednesday), and the highest index.
    int currentDay = 0;
    unsigned dayCount = 3;
    // Where a list screen places its list when it is built.
    double savedScrollY = 0;
    // The label of the screen that the session details go back to.
    QString sessionDetailsReturn;
    // The attendee's validated badge number; NaN until the main menu first shows, 0 after a
    // failed validation.
    double attendeeID = std::numeric_limits<double>::quiet_NaN();
    // Records in the programme's lists, never copies.
    SessionVO* currentSession = nullptr;
    SpeakerVO* currentSpeaker = nullptr;
    // The day list on show in the schedule or my schedule.
    std::vector<SessionVO>* sessions = nullptr;
};
