#pragma once

#include "XmlTree.h"
#include "sql/SqlValue.h"

#include <QDateTime>
#include <optional>

// What the conference data server's two files mean: the server's time stamp in
// "timecheck.xml", and the statements that an element of "updates.xml" calls for.

// The date-time of the root's `timestamp` child, "YYYY-MM-DD HH:MM:SS" in the device's time
// zone; nullopt when there is no time part after a blank. Parts after the first two, and
// numbers after the third in a part, are ignored.
std::optional<QDateTime> serverTimeStamp(const XmlElement& root);

// Whether the server's time stamp calls for an update over the one already applied.
bool updateNeeded(const std::optional<QDateTime>& applied, const QDateTime& server);

// A statement as the updater sends it: its text and its named parameters.
struct UpdateStatement {
    QString text;
    platform::SqlParams params;
};

enum class UpdateAction { Add, Update, Delete, Other };
UpdateAction actionOf(const XmlElement& element);

// For a `session` element: the "update" or "delete" statement, or for "add" the lookup and
// the insert.
UpdateStatement sessionUpdate(const XmlElement& session);
UpdateStatement sessionDelete(const XmlElement& session);
UpdateStatement sessionLookup(const XmlElement& session);
UpdateStatement sessionInsert(const XmlElement& session);
// The same for a `speakerData` element.
UpdateStatement speakerUpdate(const XmlElement& speaker);
UpdateStatement speakerDelete(const XmlElement& speaker);
UpdateStatement speakerLookup(const XmlElement& speaker);
UpdateStatement speakerInsert(const XmlElement& speaker);
