#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace platform {

// What the scripted driver reads of the app for `dump` and `state`.
class AppIntrospection {
public:
    virtual ~AppIntrospection() = default;
    virtual QJsonValue screenId() const = 0;
    // The label of the screen on show; null for the start-up screen.
    virtual QJsonValue screenLabel() const = 0;
    virtual QJsonObject state() const = 0;
};

} // namespace platform
