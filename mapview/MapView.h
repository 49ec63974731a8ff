#pragma once

#include "MapClock.h"
#include "MapColours.h"
#include "MapTiles.h"
#include "TileMath.h"
#include "TouchGestures.h"

#include <QGraphicsObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace mapview {

class Balloon;
class MapOverlay;
class QtMapClock;

struct MapConfig {
    // The address of a tile, with {z}, {x}, {y} and {key} in it, and {scale} where the service
    // has tiles drawn at twice the resolution (at "…{y}@2x.png" for "…{y}{scale}.png").
    QString tileUrl;
    // The tile source's credit, drawn in the bottom right corner of the view.
    QString attribution;
    // Where fetched tiles are kept between visits; empty for no disk cache.
    QString cacheFolder;
    // The manager the tiles are fetched with. Given a cache folder, the view installs its disk
    // cache on it (a manager has one), so hand it a manager of the map's own. Null: the view
    // makes one.
    QNetworkAccessManager* network = nullptr;
    // Time limit of each tile request, from its start to its last byte, on real time.
    int requestTimeoutMs = 10000;
    // What the glide to a marker, the double-tap window, the pauses before a failed tile is
    // asked for again and the wait before the map says it has none run on. Null: the wall clock.
    MapClock* clock = nullptr;
    // The family of the balloon's, the notice's and the attribution's text; empty for the
    // default font's.
    QString fontFamily;
    // Device pixels per view pixel of the display the view is shown on. At 2 or more the tiles
    // come at twice the resolution where the address has {scale}, and are drawn at the display's
    // own; {scale} is empty otherwise.
    double pixelRatio = 1;
    MapColours colours;
};

// Loading: no tile has come yet. Error: none has come, and the service failed (noticeCause
// tells how). Unavailable: tiles of the view have been failing for a while, none coming.
enum class Notice { None, Loading, Error, Unavailable };

// The open information balloon; rectangles in view coordinates.
struct BalloonState {
    int marker = -1;
    QString html;
    QRectF rect;
    QRectF closeRect;
};

// An interactive street map: tiles from a tile server (MapTiles), markers with info balloons, and
// the gestures that pan and zoom it, fed by the host as touch points in view coordinates.
//
// Markers: the picture is drawn from its own (0, 0) over the declared width and height, with its
// centre on the marker's position. A picture without a parent item becomes the view's child
// (clipped to the view, drawn above earlier markers); one that has a parent keeps it and is only
// positioned, so that parent must sit at the view's origin.
class MapView : public QGraphicsObject {
    Q_OBJECT

public:
    // Tiles requested beyond the view on every side (see MapTiles).
    static constexpr int kRing = MapTiles::kRing;
    static constexpr int kGlideMs = 500;
    static constexpr int kFrameMs = 16;
    // How long tiles of the view fail, with none of them coming, before the map says so.
    static constexpr int kUnavailableAfterMs = 4000;

    // The access key is inserted into the tile address unchanged (it is stored URL-encoded).
    MapView(const QString& accessKey, const MapConfig& config, QGraphicsItem* parent = nullptr);
    ~MapView() override;

    void setSize(double width, double height);
    QSizeF size() const { return m_size; }
    void setCentre(double latitude, double longitude);
    GeoPoint centre() const { return fromUnit(m_centre); }
    // A whole level, kept within 2…18; the centre stays where it is.
    void setZoomLevel(int level);
    int zoomLevel() const { return m_zoom; }
    // Returns the marker's index, counted in the order of adding from 0. A null picture makes a
    // marker that is only tapped, not drawn.
    int addMarker(double latitude, double longitude, QGraphicsItem* picture, double width, double height,
                  const QString& infoHtml);
    // Draws the marker above every marker not kept on top, whenever it was added, and gives it
    // the taps on both (the place the map is about, among the places around it).
    void keepMarkerOnTop(int index);

    void touchBegin(int pointId, QPointF posInView);
    void touchMove(int pointId, QPointF posInView);
    void touchEnd(int pointId, QPointF posInView);
    // The system took the touches back: what they were doing ends where it is, as no gesture.
    void touchCancel();
    void setColours(const MapColours& colours);

    // Opens the marker's balloon and glides the map to it, as a tap on the marker does.
    void openBalloon(int marker);
    void closeBalloon();

    // What the host can read back.
    int markerCount() const { return int(m_markers.size()); }
    QRectF markerRect(int index) const;
    QPointF viewPointOf(const GeoPoint& point) const;
    GeoPoint geoPointAt(QPointF posInView) const;
    int tilesInView() const { return int(m_tiles.visible().size()); }
    // Tiles of the current level drawn in the view.
    int tilesShown() const { return m_tiles.shown(); }
    // The requests on their way (the view asks for its tiles once the event loop runs).
    std::vector<TileId> tilesRequested() const { return m_tiles.requested(); }
    QUrl tileUrl(const TileId& tile) const { return m_tiles.urlOf(tile); }
    Notice notice() const { return m_notice; }
    QString noticeText() const;
    // Where the notice stands in the view; empty while there is none.
    QRectF noticeRect() const;
    // Tiles drawn from a copy kept from before that the service could not confirm.
    int staleTilesShown() const { return m_tiles.staleShown(); }
    std::optional<BalloonState> balloon() const;
    bool isGliding() const { return m_glideTimer != 0; }
    QRectF attributionRect() const;

    QRectF boundingRect() const override;
    // Every pixel of the view is drawn opaque (tiles, or land where none is in yet), so a host
    // need not draw what lies beneath it.
    QPainterPath opaqueArea() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    // The centre, the level, the size or the tiles shown changed.
    void viewChanged();
    void noticeChanged();
    // A balloon opened, closed or replaced another.
    void balloonChanged();
    // One line about a problem of the map's own files (a damaged tile in the cache, removed).
    void problem(const QString& line);

private:
    struct Marker {
        QPointF unit;
        QGraphicsItem* picture;
        // Set when the picture is an object, so that a picture deleted by its parent is let be.
        QPointer<QGraphicsObject> guard;
        bool guarded;
        QSizeF size;
        QString html;
        bool onTop = false;
    };

    TouchGestures::Handlers gestureHandlers();
    QPointF worldTopLeft() const;
    QPointF unitAt(QPointF posInView) const;
    QPointF previewed(QPointF unscaled) const;
    QPointF viewPointOfUnit(QPointF unit) const;
    void moveCentre(QPointF unit);
    void zoomAbout(int level, QPointF posInView);
    void viewMoved();
    void placeMarkers();
    void placeBalloon();
    void tileArrived();
    void viewHasFailed(TileError error);
    void viewIsWhole();
    void setNotice(Notice notice, TileError cause = TileError::Unreachable);
    void keepNoticeClear();
    bool tapAt(QPointF posInView);
    void glideTo(QPointF unit);
    void glideFrame();
    void stopGlide();
    void paintFallback(QPainter* painter, const TileSlot& slot, const QRectF& target);

    std::unique_ptr<QtMapClock> m_ownClock;
    MapClock& m_clock;
    QSizeF m_size;
    QPointF m_centre{0.5, 0.5};
    int m_zoom = kMinZoom;
    double m_previewScale = 1;
    QPointF m_previewAnchor;

    // Running while tiles of the view fail and none of them comes.
    int m_unavailableTimer = 0;
    Notice m_notice = Notice::Loading;
    TileError m_noticeCause = TileError::Unreachable;
    bool m_anyTileShown = false;

    std::vector<Marker> m_markers;
    Balloon* m_balloon;
    int m_balloonMarker = -1;
    MapOverlay* m_overlay;

    int m_glideTimer = 0;
    qint64 m_glideStart = 0;
    QPointF m_glideFrom;
    QPointF m_glideTo;

    TouchGestures m_gestures;
    // Last, so that it goes first: no tile arrives into a view half torn down.
    MapTiles m_tiles;
};

} // namespace mapview
