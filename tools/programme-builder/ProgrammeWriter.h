#pragma once

#include "ProgrammeSource.h"

// Writes speakers.db and sessions.db into the folder, each complete before it replaces an
// older file.
platform::Done writeProgramme(const Programme& programme, const QString& outputDir);
