#pragma once

#include "Outcome.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QAccessibleInterface;

namespace platform {

class ScriptLines;
struct Notification;

class Activity;
class AppIntrospection;
class DeviceView;
class Look;
class Stage;
class VirtualClock;

// Runs a script of driver commands against the running app, one line at a time, sending every
// touch and key through the view exactly as a device would. Prints JSON lines on `out`.
class ScriptDriver {
public:
    // `dump` names the look's colour scheme, the light one without a look.
    ScriptDriver(Stage& stage, DeviceView& view, VirtualClock& clock, Activity& activity,
                 const AppIntrospection& app, QTextStream& out, const Look* look = nullptr);

    // Runs until the script ends (0), `quit` (0), the app ends itself (0, after printing the
    // exit event) or a bad line (2, after printing the error).
    int run(ScriptLines& script);

    // Called when the app ends itself, hands a URI to the system or raises a notification.
    void appExited() { m_exited = true; }
    void openUri(const QString& uri, const QString& target);
    void notification(const Notification& notification);

private:
    // A line that fails says why it is malformed.
    Done execute(const QStringList& words, const QString& line, bool& quit);
    Done touch(const QStringList& words);
    Done tap(const QStringList& words);
    Done drag(const QStringList& words);
    Done key(const QStringList& words);
    Done type(const QString& text);
    Done screenshot(const QString& file);
    // The screen on show as a screen reader reads it, and an action run on one of its objects,
    // both through Qt's accessibility interfaces.
    Done accessible();
    Done act(const QStringList& words);
    QAccessibleInterface* windowInterface();
    void settle();
    void sendTouch(int kind, int id, QPointF pos);
    void print(const QJsonObject& object);

    Stage& m_stage;
    DeviceView& m_view;
    VirtualClock& m_clock;
    Activity& m_activity;
    const AppIntrospection& m_app;
    QTextStream& m_out;
    const Look* m_look;
    bool m_exited = false;
};

} // namespace platform
