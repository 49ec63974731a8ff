#pragma once

#include "ConferenceData.h"
#include "ProgrammeRestore.h"

#include <QString>

// What the main menu tells the attendee once a damaged programme has been restored: that it was,
// and which of their favourites are starred in it again (those whose session the restored
// programme holds), which are not and whether some could not be read. Empty when this start
// restored nothing.
QString restoreNotice(const ProgrammeRestore& restore, const ConferenceData& loaded);
