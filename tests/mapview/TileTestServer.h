#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

class QTcpSocket;

// A tile server on 127.0.0.1 at a port chosen at run time, on a thread of its own. `Tiles`
// answers GET /tiles/z/x/y.png with a PNG of that tile (a colour of its own and its border),
// an ETag and a Cache-Control lifetime, and 304 to a matching If-None-Match; `Refuse` answers
// every request with an error status; `Silent` reads requests and never answers.
class TileTestServer {
public:
    enum class Mode { Tiles, Refuse, Silent };
    struct Request {
        QString target;
        QByteArray ifNoneMatch;
    };

    explicit TileTestServer(Mode mode = Mode::Tiles);

    quint16 port() const { return m_listener.port(); }
    // The tile address template of this server.
    QString tileUrl() const;
    void setCacheControl(const QByteArray& value);
    void setRefusalStatus(int status);
    // Requests for this path ("/tiles/z/x/y.png") are read and never answered.
    void holdBack(const QString& path);

    QList<Request> requests() const;
    int answered() const;
    // Connections the client closed before this server answered on them.
    int abandoned() const;

    static QByteArray tilePng(int z, int x, int y);

private:
    void accept(QTcpSocket* socket);
    void serve(QTcpSocket* socket);
    QByteArray answer(const QByteArray& head);

    Mode m_mode;
    mutable QMutex m_mutex;
    QByteArray m_cacheControl = "max-age=3600";
    int m_refusalStatus = 403;
    QList<Request> m_requests;
    int m_answered = 0;
    int m_abandoned = 0;
    QHash<QString, QByteArray> m_pngs;
    QSet<QString> m_held;
    // Last, so that it goes first: no connection is served by a server half gone.
    LoopbackListener m_listener;
};
