/*
 * Turns the JSON role table into pairs of colours, then answers lookups and rewrites SVG text from
 * that table. Parsing checks each role name and both of its colours before storing them, so an
 * invalid colour from a lookup means the role is absent. The SVG pass goes through the same lookup
 * and changes nothing but the attribute values it can resolve.
 */
#include "display/Palette.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace platform {

namespace {

const QRegularExpression& roleForm() {
    static const QRegularExpression form(QStringLiteral("^[a-z][a-z0-9]*(\\.[a-z][a-z0-9]*)+$"));
    return form;
}

const QRegularExpression& hexForm() {
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return form;
}

// A colour attribute whose whole value has the form of a role. Attribute values are read as
// bytes: role names and the attribute names are ASCII, and nothing else is touched.
const QRegularExpression& roleAttribute() {
    // Group 4 is the role, which resolveSvg cuts out by its offsets, so adding a group before it
    // breaks the replacement. The closing \3 demands the same quote that opened the value.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(fill|stroke|stop-color|flood-color|color)(\\s*=\\s*)([\"'])"
                       "([a-z][a-z0-9]*(?:\\.[a-z][a-z0-9]*)+)\\3"));
    return attribute;
}

} // namespace

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool Palette::isRoleName(const QString& name) {
    return roleForm().match(name).hasMatch();
}

Outcome<Palette> Palette::parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Outcome<Palette>::failure(
            QStringLiteral("not a palette (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
    const QJsonValue roles = doc.object().value(QLatin1String("roles"));
    if (!roles.isObject())
        return Outcome<Palette>::failure(QStringLiteral("a palette needs its \"roles\" object"));
    Palette palette;
    const QJsonObject table = roles.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!isRoleName(it.key()))
            return Outcome<Palette>::failure(
                QStringLiteral(
                    "\"%1\" is no role name (words of lower-case letters and digits, joined by dots)")
                    .arg(it.key()));
        // A value that is not an object becomes an empty one, so the role fails below on its
        // missing light colour.
        const QJsonObject pair = it.value().toObject();
        Pair colours;
        for (const auto& [scheme, target] : {std::pair{"light", &colours.light}, {"dark", &colours.dark}}) {
            const QString value = pair.value(QLatin1String(scheme)).toString();
            if (!hexForm().match(value).hasMatch())
                return Outcome<Palette>::failure(
                    QStringLiteral("the role %1 needs a %2 colour of the form #rrggbb")
                        .arg(it.key(), scheme));
            *target = QColor(value);
        }
        palette.m_roles.insert(it.key(), colours);
    }
    return palette;
}

QColor Palette::colour(const QString& role, ColorScheme scheme) const {
    const auto it = m_roles.constFind(role);
    if (it == m_roles.cend())
        return {};
    return scheme == ColorScheme::Dark ? it->dark : it->light;
}

QColor Palette::resolve(const QString& roleOrHex, ColorScheme scheme) const {
    if (hexForm().match(roleOrHex).hasMatch())
        return QColor(roleOrHex);
    return colour(roleOrHex, scheme);
}

bool Palette::namesRoles(const QByteArray& svg) {
    // Tests the form only: a role that no palette holds counts too.
    return roleAttribute().match(QString::fromLatin1(svg)).hasMatch();
}

QByteArray Palette::resolveSvg(const QByteArray& svg, ColorScheme scheme, QStringList* unknown) const {
    // Latin-1 keeps every byte as one character, so offsets and the bytes outside the
    // replacements come back unchanged whatever the encoding.
    const QString text = QString::fromLatin1(svg);
    QString out;
    out.reserve(text.size());
    // End of the input already copied to the output.
    qsizetype done = 0;
    for (auto it = roleAttribute().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString role = m.captured(4);
        const QColor colour = this->colour(role, scheme);
        if (!colour.isValid()) {
            if (unknown && !unknown->contains(role))
                unknown->append(role);
            // The end mark stays put, so the unknown role is copied unchanged with the next
            // stretch of text.
            continue;
        }
        // With fill="text.primary" at the start of the text, the role spans offsets 6 to 18: the
        // first six characters are copied, the colour follows, and copying resumes at the closing
        // quote.
        out += QStringView(text).mid(done, m.capturedStart(4) - done);
        out += colour.name(QColor::HexRgb);
        done = m.capturedEnd(4);
    }
    // Without a replacement this copies the whole text.
    out += QStringView(text).mid(done);
    return out.toLatin1();
}

} // namespace platform
