#pragma once

#include "ProgrammeSource.h"

// A synthetic programme source of the given number of sessions, spread evenly over the four
// conference days and the seven tracks, with one speaker for about every four sessions (at
// least 50) and one to three speakers a session. The same seed gives the same programme.
Programme generateProgramme(int sessionCount, quint32 seed);
