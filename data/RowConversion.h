#pragma once

#include "sql/SqlValue.h"
#include "valueObjects/SessionVO.h"
#include "valueObjects/SpeakerVO.h"

// A row of the sessions table as a record. Columns that are missing count as NULL.
SessionVO sessionFromRow(const platform::SqlRowAccess& row);
// A row of the speakers table as a record.
SpeakerVO speakerFromRow(const platform::SqlRowAccess& row);
