#pragma once

#include <QString>

namespace platform {

// Hands a URI to the system: the browser for web addresses, the mail composer for mailto.
// The app is not told the outcome.
class UriOpener {
public:
    virtual ~UriOpener() = default;
    virtual void open(const QString& uri, const QString& target) = 0;
};

class SystemUriOpener : public UriOpener {
public:
    void open(const QString& uri, const QString& target) override;
};

} // namespace platform
