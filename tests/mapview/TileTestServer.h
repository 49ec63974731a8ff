#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

class QImage;
class QTcpSocket;

// A tile server on 127.0.0.1 at a port chosen at run time, on a thread of its own. `Tiles`
// answers GET /tiles/z/x/y.png with a PNG of that tile (a colour of its own and its border),
// an ETag and a Cache-Control lifetime, and 304 to a matching If-None-Match; `Refuse` answers
// every request with an error status; `Silent` reads requests and never answers. The faults of
// a hostile or failing service: `Trickle` sends a tile's answer one byte every half second;
// `Flood` answers every tile with 200 MiB of blanks, as fast as the client takes them, and
// declares their length or not. Each can be switched while the server runs, and some tile
// requests refused whatever the mode (one in N, the next N, or some paths). Any other path is 404.
class TileTestServer {
public:
    enum class Mode { Tiles, Refuse, Silent, Trickle, Flood };
    struct Request {
        QString target;
        QByteArray ifNoneMatch;
    };

    explicit TileTestServer(Mode mode = Mode::Tiles);

    quint16 port() const { return m_listener.port(); }
    // The tile address template of this server.
    QString tileUrl() const;
    void setMode(Mode mode);
    void setCacheControl(const QByteArray& value);
    // Whether tiles carry an ETag (they do unless told otherwise).
    void setSendsTags(bool sends);
    void setRefusalStatus(int status);
    // Requests for this path ("/tiles/z/x/y.png") are read and never answered.
    void holdBack(const QString& path);
    // Requests for these paths are answered with the refusal status.
    void refusePaths(const QSet<QString>& paths);
    // Every n-th tile request, counted from the first, is answered with the refusal status.
    void refuseEvery(int n);
    // The next n tile requests are answered with the refusal status.
    void refuseNext(int n);
    // What every tile is answered with instead of its own picture; empty for its own.
    void setTileBody(const QByteArray& body);
    // Whether a flood declares its length.
    void setFloodDeclared(bool declared);

    QList<Request> requests() const;
    int answered() const;
    // Connections the client closed before this server answered on them.
    int abandoned() const;
    // The bytes of flooded answers that the client took (into the system's buffers).
    qint64 floodedBytes() const;

    static QByteArray tilePng(int z, int x, int y);
    static QByteArray pngOf(const QImage& image);

private:
    void accept(QTcpSocket* socket);
    void serve(QTcpSocket* socket);
    struct Answer {
        enum class Delivery { AtOnce, Never, Trickle, Flood } delivery = Delivery::AtOnce;
        QByteArray bytes;
    };
    Answer answer(const QByteArray& head);
    void trickle(QTcpSocket* socket, const QByteArray& reply);
    void flood(QTcpSocket* socket);

    Mode m_mode;
    mutable QMutex m_mutex;
    QByteArray m_cacheControl = "max-age=3600";
    bool m_sendsTags = true;
    int m_refusalStatus = 403;
    QList<Request> m_requests;
    int m_answered = 0;
    int m_abandoned = 0;
    qint64 m_flooded = 0;
    QHash<QString, QByteArray> m_pngs;
    QSet<QString> m_held;
    QSet<QString> m_refused;
    int m_tileRequests = 0;
    int m_refuseEvery = 0;
    int m_refuseNext = 0;
    QByteArray m_tileBody;
    bool m_floodDeclared = false;
    // Last, so that it goes first: no connection is served by a server half gone.
    LoopbackListener m_listener;
};
