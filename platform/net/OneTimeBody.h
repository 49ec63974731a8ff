#pragma once

#include <QByteArray>
#include <QIODevice>

namespace platform {

// A request body that goes out once. When a connection closes before its answer, the network
// layer sends the request again on a new one, rewinding its body; a form that changes data
// would then be stored twice. Once any byte of this body has been taken for sending it cannot be
// rewound, so the layer gives the request up instead (ContentReSendError): the request fails,
// and whoever sent it decides whether to send it again.
class OneTimeBody : public QIODevice {
public:
    OneTimeBody(QByteArray bytes, QObject* parent);

    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;
    // The server sent the request elsewhere without taking it (a redirection that keeps the
    // method and the body, 307 or 308): it may go out once more, to the new address.
    void redirected() { m_taken = false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_taken = false;
};

} // namespace platform
