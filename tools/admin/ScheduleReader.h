#pragma once

#include "Outcome.h"
#include "ScheduleFile.h"

#include <QIODevice>

// Reads a schedule file, told apart by its content: XML (frab's schedule.xml) or JSON (its
// twin, as frab and pretalx publish it). `label` names the file in the problem, which is one
// line with its place: a file that is not well-formed, not the format, or misses what an event
// needs. An XML document type is refused, so no entity from outside is ever read.
platform::Outcome<ScheduleFile> readScheduleFile(QIODevice& file, const QString& label);

platform::Outcome<ScheduleFile> readScheduleXml(QIODevice& file, const QString& label);
platform::Outcome<ScheduleFile> readScheduleJson(QByteArray bytes, const QString& label);
