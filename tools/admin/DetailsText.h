#pragma once

#include <QString>

// The texts of a schedule file (an event's abstract and description, a person's biography) and
// the HTML of the programme's details and biographies, each way.

// A text of the file as HTML the app shows: HTML (a text that holds a tag the app's fields
// know) cleaned, anything else read as plain text or Markdown; blanks around it left out. The
// HTML that comes out reads back the same.
QString htmlOfText(const QString& text);

// An event's details: its abstract, then its description, each made HTML; the abstract alone
// when the description is empty, and left out when the description begins with it.
QString detailsOf(const QString& abstract, const QString& description);

// What an export writes for details or a biography, so that the import reads back exactly the
// same: Markdown when that gives the HTML back, the HTML as it is otherwise. Details go out as
// their first paragraph, the abstract, and the rest, the description, where that reads back.
struct ExportedTexts {
    QString abstract;
    QString description;
};
ExportedTexts exportedDetails(const QString& details);
QString exportedText(const QString& html);
