#include "net/CountedNetworkAccess.h"

#include "system/Activity.h"

#include <QNetworkReply>
#include <memory>

namespace platform {

CountedNetworkAccess::CountedNetworkAccess(Activity& activity, bool offline, QObject* parent)
    : NetworkAccess(offline, parent)
    , m_activity(activity) {}

QNetworkReply* CountedNetworkAccess::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* data) {
    QNetworkReply* reply = NetworkAccess::createRequest(op, request, data);
    m_activity.begin();
    // Ends once: when the reply finishes, or when it goes away unfinished (an aborted tile).
    auto counted = std::make_shared<bool>(true);
    auto end = [this, counted] {
        if (*counted) {
            *counted = false;
            m_activity.end();
        }
    };
    connect(reply, &QNetworkReply::finished, this, end);
    connect(reply, &QObject::destroyed, this, end);
    return reply;
}

} // namespace platform
