/*
 * Reads an "accessible" JSON value into an AccessibleSpec by the same steps, and with the same
 * messages, as AccessibleDeclaration::parse. The value false yields a spec with just `excluded`
 * set, before any key is looked at. For an object, the keys and the role are checked first and end
 * the parse on failure; the state rules and the key name report through `problem`, which is tested
 * once before the spec is handed out.
 */
#include "display/AccessibleSpec.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>

namespace platform {

namespace {

bool isRole(const QString& role) {
    bool ok = false;
    // The flag is what tells an unknown key apart, since the returned number alone could be
    // mistaken for a role.
    QMetaEnum::fromType<QAccessible::Role>().keyToValue(role.toLatin1().constData(), &ok);
    return ok;
}

std::optional<AccessibleSpec::StateRule> stateRule(const QJsonObject& spec, const char* state,
                                                   QString& problem) {
    if (!spec.contains(QLatin1String(state)))
        return std::nullopt;
    // A state that is present but no object reads as an empty rule, and so ends in the problem
    // below rather than passing as absent.
    const QJsonObject rule = spec.value(QLatin1String(state)).toObject();
    AccessibleSpec::StateRule out;
    out.look = rule.value("look").toInt(0);
    out.shownPart = rule.value("shown").toString();
    // Exactly one of the two must be given: with look 0 and "shown" set, false meets true and the
    // rule stands; with neither, false meets false and it is refused.
    if ((out.look > 0) == !out.shownPart.isEmpty())
        problem = QStringLiteral("\"%1\" needs either a \"look\" number or a \"shown\" part").arg(state);
    return out;
}

} // namespace

std::shared_ptr<const AccessibleSpec> AccessibleSpec::parse(const QJsonValue& value, QString& problem) {
    auto spec = std::make_shared<AccessibleSpec>();
    if (value.isBool() && !value.toBool()) {
        spec->excluded = true;
        return spec;
    }
    if (!value.isObject()) {
        problem = QStringLiteral("\"accessible\" must be an object or false");
        return nullptr;
    }
    static const QStringList kKeys{"role",    "name", "description", "nameFrom", "checked",
                                   "pressed", "key",  "alert",       "silent",   "opaque"};
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!kKeys.contains(it.key())) {
            problem = QStringLiteral("\"accessible\" has the unknown key %1").arg(it.key());
            return nullptr;
        }
    }
    spec->role = o.value("role").toString();
    if (!isRole(spec->role)) {
        problem = QStringLiteral("\"accessible\" has the unknown role \"%1\"").arg(spec->role);
        return nullptr;
    }
    spec->name = o.value("name").toString();
    spec->description = o.value("description").toString();
    for (const auto& part : o.value("nameFrom").toArray())
        spec->nameFrom << part.toString();
    spec->checked = stateRule(o, "checked", problem);
    spec->pressed = stateRule(o, "pressed", problem);
    spec->key = o.value("key").toString();
    if (!spec->key.isEmpty() && spec->key != QLatin1String("back"))
        problem =
            QStringLiteral("\"accessible\" names the key \"%1\"; only \"back\" is known").arg(spec->key);
    // Anything but a JSON boolean reads as false here, without a problem.
    spec->alert = o.value("alert").toBool(false);
    spec->silent = o.value("silent").toBool(false);
    spec->opaque = o.value("opaque").toBool(false);
    // Catches what the state rules and the key check wrote; a caller's leftover text would also
    // end here.
    if (!problem.isEmpty())
        return nullptr;
    return spec;
}

} // namespace platform
