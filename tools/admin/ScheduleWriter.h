#pragma once

#include "ScheduleFile.h"

#include <QByteArray>

// A schedule file's text: frab's schedule.xml (UTF-8, the elements in the format's order, a
// subtitle written even when empty), or its JSON twin, which also carries the guide's own
// columns (`guide`) beside the format's fields. The places are not written.
QByteArray scheduleXml(const ScheduleFile& file);
QByteArray scheduleJson(const ScheduleFile& file);
