/*
 * Joins the short day label and the session's own time text into one line, and writes it below the
 * bold title.
 */
#include "SessionHeading.h"

#include "ConferenceDayTable.h"
#include "ScreenContext.h"
#include "display/TextField.h"

void SessionHeading::show(ScreenContext& context, const SessionVO& session) const {
    platform::TextField& titleText = context.element(title);
    titleText.setText(session.title);
    titleText.setBold(true);
    context.element(time).setText(shortDayLabel(session.day) + QStringLiteral(" from ") + session.time);
}
