#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace platform {

// A notice of the app's raised on the desktop, beside whatever window is in front, about one
// session.
struct Notification {
    QString summary;
    QString body;
    std::uint32_t sessionID = 0;
};

// Raises notifications. Where the desktop has no notification service, `undelivered` hands the
// notification back, for the app to show it itself; when the attendee acts on one (its default
// action), `activated` names its session. Both arrive on the event thread, after `notify` has
// returned.
class Notifier : public QObject {
    Q_OBJECT

public:
    virtual void notify(const Notification& notification) = 0;

signals:
    void activated(std::uint32_t sessionID);
    void undelivered(const platform::Notification& notification);
};

} // namespace platform
