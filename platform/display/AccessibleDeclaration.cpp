/*
 * Parses the "accessible" value of a layout into a shared read-only declaration, or returns null
 * and leaves a text in `problem`. A wrong type, an unknown key or an unknown role returns at once.
 * Later checks only write `problem`, and one test at the end turns it into a failure, so the last
 * text written is the one reported. For an object, `problem` must therefore be empty on entry, or
 * a good declaration is refused too.
 */
#include "display/AccessibleDeclaration.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>

namespace platform {

namespace {

// Qt matches the enum key by its exact spelling. A missing role arrives here as an empty string
// and fails, which makes the role mandatory.
bool isRole(const QString& role) {
    bool ok = false;
    QMetaEnum::fromType<QAccessible::Role>().keyToValue(role.toLatin1().constData(), &ok);
    return ok;
}

std::optional<AccessibleDeclaration::StateRule> stateRule(const QJsonObject& declaration, const char* state,
                                                          QString& problem) {
    if (!declaration.contains(QLatin1String(state)))
        return std::nullopt;
    const QJsonObject rule = declaration.value(QLatin1String(state)).toObject();
    AccessibleDeclaration::StateRule out;
    out.look = rule.value("look").toInt(0);
    out.shownPart = rule.value("shown").toString();
    // Equal sides mean both or neither were given. {"look": 2} compares true with false and
    // passes; {"look": 2, "shown": "on"} compares true with true and is a problem, as is {}, where
    // both are false. A look of 0 or less counts as not given.
    if ((out.look > 0) == !out.shownPart.isEmpty())
        problem = QStringLiteral("\"%1\" needs either a \"look\" number or a \"shown\" part").arg(state);
    return out;
}

} // namespace

std::shared_ptr<const AccessibleDeclaration> AccessibleDeclaration::parse(const QJsonValue& value,
                                                                          QString& problem) {
    auto declaration = std::make_shared<AccessibleDeclaration>();
    if (value.isBool() && !value.toBool()) {
        declaration->excluded = true;
        return declaration;
    }
    if (!value.isObject()) {
        problem = QStringLiteral("\"accessible\" must be an object or false");
        return nullptr;
    }
    static const QStringList kKeys{"role",    "name", "description", "nameFrom", "checked",
                                   "pressed", "key",  "alert",       "silent",   "opaque"};
    const QJsonObject o = value.toObject();
    // Refusing unknown keys makes a misspelt one show up as a problem instead of being silently
    // ignored.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!kKeys.contains(it.key())) {
            problem = QStringLiteral("\"accessible\" has the unknown key %1").arg(it.key());
            return nullptr;
        }
    }
    declaration->role = o.value("role").toString();
    if (!isRole(declaration->role)) {
        problem = QStringLiteral("\"accessible\" has the unknown role \"%1\"").arg(declaration->role);
        return nullptr;
    }
    declaration->name = o.value("name").toString();
    declaration->description = o.value("description").toString();
    // A value that is no array reads as an empty list, which leaves the naming to `name`.
    for (const auto& part : o.value("nameFrom").toArray())
        declaration->nameFrom << part.toString();
    declaration->checked = stateRule(o, "checked", problem);
    declaration->pressed = stateRule(o, "pressed", problem);
    declaration->key = o.value("key").toString();
    if (!declaration->key.isEmpty() && declaration->key != QLatin1String("back"))
        problem = QStringLiteral("\"accessible\" names the key \"%1\"; only \"back\" is known")
                      .arg(declaration->key);
    declaration->alert = o.value("alert").toBool(false);
    declaration->silent = o.value("silent").toBool(false);
    declaration->opaque = o.value("opaque").toBool(false);
    if (!problem.isEmpty())
        return nullptr;
    return declaration;
}

} // namespace platform
