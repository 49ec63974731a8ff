#pragma once

#include "base/Outcome.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// The two colour schemes every screen is drawn in: the light one, and the dark one that a
// phone's system-wide dark mode asks for.
enum class ColorScheme { Light, Dark };

// "light" or "dark", as the settings and the driver write them.
QString schemeName(ColorScheme scheme);

// The app's colours by role ("text.primary", "ground.row", "badge.track1"), each with its light
// and its dark value. Layouts and SVG pictures name a colour by its role, so one set of files
// draws both schemes: a layout's font "color" is a role or "#rrggbb"; in an SVG picture a
// colour attribute (fill, stroke, stop-color, flood-color, color) whose value is a role is
// drawn in the role's colour of the scheme, and every other value stays as written.
//
// The palette file is a JSON object {"roles": {"text.primary": {"light": "#1B1F24", "dark":
// "#E6EAF0"}, ...}}.
class Palette {
public:
    Palette() = default;
    // A palette file's text; a missing value, a colour not of the form #rrggbb or a name not of
    // the form of a role is a one-line problem.
    static Outcome<Palette> parse(const QByteArray& json);

    // A role's name: lower-case words joined by dots, at least two ("text.primary").
    static bool isRoleName(const QString& name);

    bool hasRole(const QString& role) const { return m_roles.contains(role); }
    QStringList roles() const { return m_roles.keys(); }
    // The role's colour in the scheme; an invalid colour for an unknown role.
    QColor colour(const QString& role, ColorScheme scheme) const;
    // A colour as a layout writes it, a role or "#rrggbb", in the scheme; an invalid colour for
    // anything else.
    QColor resolve(const QString& roleOrHex, ColorScheme scheme) const;

    // The SVG text with every colour attribute that names a role written as the role's colour
    // in the scheme. Roles it names that the palette lacks are added to `unknown` and left as
    // they are (the SVG reader then draws nothing with them).
    QByteArray resolveSvg(const QByteArray& svg, ColorScheme scheme, QStringList* unknown = nullptr) const;
    // Whether the SVG text names any role in a colour attribute.
    static bool namesRoles(const QByteArray& svg);

private:
    struct Pair {
        QColor light;
        QColor dark;
    };
    QHash<QString, Pair> m_roles;
};

} // namespace platform
