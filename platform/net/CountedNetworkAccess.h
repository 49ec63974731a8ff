#pragma once

#include "net/NetworkAccess.h"

namespace platform {

class Activity;

// A network access manager whose requests count as work under way, so that the scripted
// driver's `settle` waits for them as it waits for the app's own requests (the street map
// fetches its tiles through one).
class CountedNetworkAccess : public NetworkAccess {
public:
    CountedNetworkAccess(Activity& activity, bool offline, QObject* parent);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

private:
    Activity& m_activity;
};

} // namespace platform
