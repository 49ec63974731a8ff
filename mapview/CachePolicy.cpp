/*
 * Turns the cache headers of an answer into a decision on keeping it and a time until which it is
 * fresh. Cache-Control is read first, Expires counts only when no max-age is there, and the tag
 * alone can make an answer worth keeping.
 */
#include "CachePolicy.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <algorithm>

namespace mapview {

namespace {

// An HTTP date (the IMF-fixdate form that servers send); 0 when it cannot be read.
qint64 httpDateMs(const QByteArray& text) {
    const QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                                   QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!date.isValid())
        return 0;
    // The parsed text carries no zone for Qt, so its date and time are taken over unchanged as
    // UTC.
    return QDateTime(date.date(), date.time(), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

CachePolicy cachePolicyOf(const QByteArray& cacheControl, const QByteArray& expires, const QByteArray& etag,
                          qint64 nowMs) {
    CachePolicy policy;
    policy.etag = etag.trimmed();
    bool storable = true;
    bool mustAsk = false;
    bool hasMaxAge = false;
    qint64 lifetimeMs = 0;
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray directive = part.trimmed().toLower();
        if (directive == "no-store") {
            storable = false;
        } else if (directive == "no-cache") {
            mustAsk = true;
        } else if (directive.startsWith("max-age=")) {
            bool ok = false;
            const qint64 seconds = directive.mid(8).toLongLong(&ok);
            // Set even when the number cannot be read, so that a bad max-age means no lifetime and
            // does not fall back to Expires.
            hasMaxAge = true;
            // A year at most, so that no value overflows the sum below.
            lifetimeMs = ok && seconds > 0 ? std::min<qint64>(seconds, 366LL * 24 * 3600) * 1000 : 0;
        }
    }
    // The tag stays filled in here, so callers must go by store.
    if (!storable)
        return policy;
    if (!mustAsk) {
        if (hasMaxAge && lifetimeMs > 0)
            policy.freshUntilMs = nowMs + lifetimeMs;
        else if (!hasMaxAge && !expires.isEmpty())
            policy.freshUntilMs = std::max<qint64>(0, httpDateMs(expires));
        // An Expires in the past, or an unreadable one (0), ends as no lifetime.
        if (policy.freshUntilMs <= nowMs)
            policy.freshUntilMs = 0;
    }
    policy.store = policy.freshUntilMs > 0 || !policy.etag.isEmpty();
    return policy;
}

} // namespace mapview
