#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {

// What an element is to a screen reader, as its layout declares it under "accessible":
//
//   "role"      the key of a Qt accessibility role ("Button", "CheckBox", "ListItem", ...);
//   "name"      a fixed name ("Schedule", "Next day");
//   "description"
//               what a picture shows, for one that shows more than its name says (the
//               sponsors' page);
//   "nameFrom"  the names of text fields inside the element, whose shown texts, joined by
//               ", ", name it (a row: its title, time and room), before "name", which names
//               it while they are all blank; those texts are then no objects of their own;
//   "checked", "pressed"
//               when the state is true: {"look": N} while the element shows look N, or
//               {"shown": PART} while the part of that name inside it is shown;
//   "key"       the key that its action sends instead of a tap ("back");
//   "alert"     true for a text that is announced whenever it appears or changes (a dialog's
//               status, a failure), with the role "AlertMessage";
//   "silent"    true for a text whose changes are not announced (a clock);
//   "opaque"    true for an element that hides whatever is drawn beneath it (the header band,
//               under which a dialog waits above the screen; a dialog over the screen): what
//               it covers is off the screen.
//
// `"accessible": false` leaves an element out, with everything inside it. Elements without a
// declaration are left out (decoration) and their parts are looked at in their place, except
// that a text field with a text is a static text.
struct AccessibleDeclaration {
    struct StateRule {
        int look = 0;
        QString shownPart;
    };

    bool excluded = false;
    QString role;
    QString name;
    QString description;
    QStringList nameFrom;
    std::optional<StateRule> checked;
    std::optional<StateRule> pressed;
    QString key;
    bool alert = false;
    bool silent = false;
    bool opaque = false;

    // The declaration in `value`, or the problem with it (one line) in `problem`.
    static std::shared_ptr<const AccessibleDeclaration> parse(const QJsonValue& value, QString& problem);
};

} // namespace platform
