/*
 * Each pass replays the script without one chunk at a time and drops the chunk for good when the
 * same fault remains. A pass that removed something is repeated at the same chunk size; otherwise
 * the size is halved.
 */
#include "ScriptShrinker.h"

namespace {

// The script as it is run: a last `state` shows the screen it ended on.
QStringList asRun(const QStringList& lines) {
    return QStringList(lines) << QStringLiteral("state");
}

} // namespace

QStringList shrinkScript(const SessionSetup& setup, QStringList script, SessionOutcome::Fault fault,
                         int tries) {
    qsizetype chunk = std::max<qsizetype>(1, script.size() / 2);
    while (tries > 0) {
        bool removed = false;
        for (qsizetype begin = 0; begin < script.size() && tries > 0;) {
            QStringList candidate = script;
            candidate.remove(begin, std::min(chunk, script.size() - begin));
            --tries;
            if (runSession(setup, asRun(candidate)).fault == fault) {
                script = candidate;
                removed = true;
            } else {
                // After a removal the following lines have moved down to begin, so only a kept
                // chunk is stepped over.
                begin += chunk;
            }
        }
        if (chunk == 1 && !removed)
            break;
        if (!removed)
            chunk = std::max<qsizetype>(1, chunk / 2);
    }
    return asRun(script);
}
