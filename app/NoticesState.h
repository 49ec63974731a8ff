#pragma once

#include "ChangeRecords.h"
#include "ConferenceData.h"
#include "Reminders.h"

#include <QJsonArray>

// The driver's `state` of what the app tells the attendee on every screen: `changes`, every change
// of the programme not yet seen ({"sessionID", "kind", "starred", "seen"}; a cancelled session is
// starred as it was when cancelled), and `reminders`, the reminders still to come ({"sessionID",
// "at"}, in order, "at" on the conference's clock as YYYY-MM-DDTHH:MM:SS).
QJsonArray changesState(const ChangeRecords& changes, const ConferenceData& data);
QJsonArray remindersState(const Reminders& reminders);
