/*
 * Turns touches, setters and a timed glide into one state, the centre in unit coordinates (0 to 1
 * across the world) and the zoom level, and draws the map from it. A new centre or level goes
 * through moveCentre to viewMoved, which puts markers, balloon and notice in place and tells
 * MapTiles what to show; the signals of MapTiles come back to choose the notice. A pinch is the
 * exception: until its release it only scales the picture about an anchor, through previewed and
 * its inverse in unitAt, and asks for no tiles.
 */
#include "MapView.h"

#include "Balloon.h"
#include "MapOverlay.h"
#include "QtMapClock.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace mapview {

namespace {

const QColor kLand(0xEE, 0xEB, 0xE4);
// The furthest a missing tile looks up for a cached ancestor to stand in for it, scaled up.
constexpr int kFallbackLevels = 4;
// Markers kept on top stand above the others and below the balloon.
constexpr double kOnTopZ = 0.5;
// The room the notice leaves around a marker or the balloon.
constexpr double kNoticeClearance = 4;

// Tiles of twice the resolution where the service has them, from a ratio of 2 on.
bool asksSharperTiles(const MapConfig& config) {
    return config.pixelRatio >= 2 && config.tileUrl.contains(QLatin1String("{scale}"));
}

// The tile address for a display of the ratio.
QString withScale(QString tileUrl, double pixelRatio) {
    // The ratio's threshold has to match asksSharperTiles, which decides the picture size the
    // fetcher is told of.
    return tileUrl.replace(QLatin1String("{scale}"),
                           pixelRatio >= 2 ? QLatin1String("@2x") : QLatin1String(""));
}

// The part of a tile in view pixels, in the pixels of its picture, which may be drawn at twice
// the resolution.
QRectF inPicture(const QImage& picture, const QRectF& inTile) {
    // A picture 512 wide gives a scale of 2, so the part from 56 to 256 in the tile is read from
    // 112 to 512.
    const double scale = double(picture.width()) / kTileSize;
    return {inTile.topLeft() * scale, inTile.size() * scale};
}

// The difference of two unit x coordinates the short way round the world.
double wrappedDeltaX(double dx) {
    // The result lies from -0.5 up to but not including 0.5: -0.96, the way from 0.98 to 0.02,
    // becomes 0.04 over the edge.
    return dx - std::floor(dx + 0.5);
}

} // namespace

// m_clock refers to the host's clock or to m_ownClock, so that one has to be built first.
// gestureHandlers is called while the object is still being built; it only stores lambdas that use
// the members later.
MapView::MapView(const QString& accessKey, const MapConfig& config, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_ownClock(config.clock ? nullptr : std::make_unique<QtMapClock>())
    , m_clock(config.clock ? *config.clock : *m_ownClock)
    , m_balloon(new Balloon(this, config.fontFamily))
    , m_overlay(new MapOverlay(this, config.fontFamily))
    , m_gestures(m_clock, gestureHandlers())
    , m_tiles(m_clock,
              std::make_unique<TileFetcher>(withScale(config.tileUrl, config.pixelRatio), accessKey,
                                            config.network, config.cacheFolder, config.requestTimeoutMs,
                                            asksSharperTiles(config) ? 2 * kTileSize : kTileSize)) {
    setFlag(ItemClipsChildrenToShape);
    m_balloon->setZValue(1);
    m_balloon->hide();
    m_overlay->setZValue(2);
    // Only stored, so it has to come before setAttribution, which draws at this ratio.
    m_overlay->setPixelRatio(config.pixelRatio);
    setColours(config.colours);
    m_overlay->setAttribution(config.attribution);
    m_overlay->setNotice(noticeText());
    connect(&m_tiles, &MapTiles::arrivedInView, this, &MapView::tileArrived);
    connect(&m_tiles, &MapTiles::failedInView, this, &MapView::viewHasFailed);
    connect(&m_tiles, &MapTiles::viewWhole, this, &MapView::viewIsWhole);
    connect(&m_tiles, &MapTiles::problem, this, &MapView::problem);
}

MapView::~MapView() {
    // The callbacks hold this view, and a host's clock may outlive it, so no timer may be left
    // running.
    stopGlide();
    m_clock.cancel(m_unavailableTimer);
}

TouchGestures::Handlers MapView::gestureHandlers() {
    TouchGestures::Handlers on;
    on.touched = [this] { stopGlide(); };
    // The map follows the finger, so the centre goes the other way: on a world 1000 pixels wide a
    // drag of 100 to the right lowers x by 0.1.
    on.pan = [this](QPointF delta) { moveCentre(m_centre - delta / worldSize(m_zoom)); };
    on.tap = [this](QPointF pos) { return tapAt(pos); };
    on.doubleTap = [this](QPointF pos) { zoomAbout(m_zoom + 1, pos); };
    on.twoFingerTap = [this] { zoomAbout(m_zoom - 1, QPointF(m_size.width() / 2, m_size.height() / 2)); };
    on.pinch = [this](double scale, QPointF anchor) {
        // At a limit the preview shows no scale that the release could not keep.
        if (m_zoom == kMaxZoom)
            scale = std::min(scale, 1.0);
        if (m_zoom == kMinZoom)
            scale = std::max(scale, 1.0);
        // Only a preview: the level and the wanted tiles stay as they are. The markers keep their
        // size and move with the scaled map.
        m_previewScale = scale;
        m_previewAnchor = anchor;
        placeMarkers();
        placeBalloon();
        keepNoticeClear();
        update();
    };
    on.pinchEnd = [this](double scale, QPointF anchor) {
        // Back to 1 first: the markers that zoomAbout places go through previewed and would
        // otherwise keep the pinch's scale. However wide the pinch, the level changes by one at
        // most.
        m_previewScale = 1;
        if (scale > 1)
            zoomAbout(m_zoom + 1, anchor);
        else if (scale < 1)
            zoomAbout(m_zoom - 1, anchor);
        // zoomAbout returns early when the level stays, at a limit say, and the markers would then
        // stand where the preview left them.
        viewMoved();
    };
    return on;
}

void MapView::setSize(double width, double height) {
    prepareGeometryChange();
    m_size = QSizeF(width, height);
    m_overlay->setSize(m_size);
    viewMoved();
}

void MapView::setCentre(double latitude, double longitude) {
    stopGlide();
    moveCentre(toUnit({latitude, longitude}));
}

void MapView::setZoomLevel(int level) {
    zoomAbout(level, QPointF(m_size.width() / 2, m_size.height() / 2));
}

int MapView::addMarker(double latitude, double longitude, QGraphicsItem* picture, double width, double height,
                       const QString& infoHtml) {
    // A picture without a parent becomes a child of the view and is deleted with it; one that has
    // a parent stays with that.
    if (picture && !picture->parentItem())
        picture->setParentItem(this);
    QGraphicsObject* object = picture ? picture->toGraphicsObject() : nullptr;
    // Only a QGraphicsObject can be guarded: once its guard reads null the picture is left alone.
    // Any other picture has to live as long as the view uses it.
    m_markers.push_back(
        {toUnit({latitude, longitude}), picture, object, object != nullptr, QSizeF(width, height), infoHtml});
    const int added = markerCount() - 1;
    if (picture)
        picture->setPos(markerRect(added).topLeft());
    keepNoticeClear();
    return added;
}

void MapView::keepMarkerOnTop(int index) {
    Marker& marker = m_markers.at(std::size_t(index));
    marker.onTop = true;
    if (marker.picture && !(marker.guarded && !marker.guard))
        marker.picture->setZValue(kOnTopZ);
}

void MapView::touchBegin(int pointId, QPointF posInView) {
    m_gestures.begin(pointId, posInView);
}

void MapView::touchMove(int pointId, QPointF posInView) {
    m_gestures.move(pointId, posInView);
}

void MapView::touchEnd(int pointId, QPointF posInView) {
    m_gestures.end(pointId, posInView);
}

void MapView::touchCancel() {
    m_gestures.cancel();
}

void MapView::setColours(const MapColours& colours) {
    m_balloon->setColours(colours);
    m_overlay->setColours(colours);
    update();
}

QPointF MapView::worldTopLeft() const {
    return m_centre * worldSize(m_zoom) - QPointF(m_size.width() / 2, m_size.height() / 2);
}

QPointF MapView::previewed(QPointF unscaled) const {
    // The anchor stays put: with it at 100 and a scale of 1.5, a point at 140 goes to 160.
    return m_previewAnchor + (unscaled - m_previewAnchor) * m_previewScale;
}

QPointF MapView::viewPointOf(const GeoPoint& point) const {
    return viewPointOfUnit(toUnit(point));
}

QPointF MapView::viewPointOfUnit(QPointF unit) const {
    const QPointF delta(wrappedDeltaX(unit.x() - m_centre.x()), unit.y() - m_centre.y());
    return previewed(delta * worldSize(m_zoom) + QPointF(m_size.width() / 2, m_size.height() / 2));
}

QPointF MapView::unitAt(QPointF posInView) const {
    const QPointF unscaled = m_previewAnchor + (posInView - m_previewAnchor) / m_previewScale;
    return m_centre + (unscaled - QPointF(m_size.width() / 2, m_size.height() / 2)) / worldSize(m_zoom);
}

GeoPoint MapView::geoPointAt(QPointF posInView) const {
    const QPointF unit = unitAt(posInView);
    return fromUnit({unit.x() - std::floor(unit.x()), unit.y()});
}

QRectF MapView::markerRect(int index) const {
    const Marker& marker = m_markers.at(std::size_t(index));
    const QPointF centre = viewPointOfUnit(marker.unit);
    return {centre - QPointF(marker.size.width() / 2, marker.size.height() / 2), marker.size};
}

void MapView::moveCentre(QPointF unit) {
    // The world repeats sideways, so 1.02 becomes 0.02, but it ends at the top and bottom, so y
    // stops there.
    m_centre = {unit.x() - std::floor(unit.x()), std::clamp(unit.y(), 0.0, 1.0)};
    viewMoved();
}

void MapView::zoomAbout(int level, QPointF posInView) {
    level = std::clamp(level, kMinZoom, kMaxZoom);
    if (level == m_zoom)
        return;
    // Read while m_zoom still holds the old level. Say the world grows from 1000 to 2000 pixels
    // with the centre at 0.5 and the point 100 right of the middle: 0.6 is anchored, and a new
    // centre of 0.6 - 0.05 = 0.55 keeps it under the finger.
    const QPointF anchored = unitAt(posInView);
    stopGlide();
    closeBalloon();
    m_zoom = level;
    const QPointF fromCentre = posInView - QPointF(m_size.width() / 2, m_size.height() / 2);
    moveCentre(anchored - fromCentre / worldSize(m_zoom));
}

void MapView::viewMoved() {
    placeMarkers();
    placeBalloon();
    // After placeBalloon, since it reads where the balloon now stands.
    keepNoticeClear();
    m_tiles.show(QRectF(worldTopLeft(), m_size), m_zoom);
    update();
    emit viewChanged();
}

void MapView::placeMarkers() {
    for (int i = 0; i < markerCount(); ++i) {
        const Marker& marker = m_markers[std::size_t(i)];
        if (!marker.picture || (marker.guarded && !marker.guard))
            continue;
        marker.picture->setPos(markerRect(i).topLeft());
    }
}

void MapView::placeBalloon() {
    if (m_balloonMarker < 0)
        return;
    const QRectF picture = markerRect(m_balloonMarker);
    m_balloon->setPos(picture.center().x(), picture.top());
}

void MapView::keepNoticeClear() {
    // With no notice the overlay's rectangles go stale; setNotice brings them up to date before a
    // text is shown.
    if (m_notice == Notice::None)
        return;
    std::vector<QRectF> rects;
    const QRectF view = boundingRect();
    const auto add = [&](const QRectF& r) {
        if (r.intersects(view))
            rects.push_back(
                r.adjusted(-kNoticeClearance, -kNoticeClearance, kNoticeClearance, kNoticeClearance));
    };
    for (int i = 0; i < markerCount(); ++i)
        add(markerRect(i));
    if (m_balloonMarker >= 0)
        add(m_balloon->mapRectToParent(m_balloon->boundingRect()));
    m_overlay->keepNoticeClearOf(std::move(rects));
}

void MapView::tileArrived() {
    m_anyTileShown = true;
    m_clock.cancel(m_unavailableTimer);
    m_unavailableTimer = 0;
    setNotice(Notice::None);
    update();
    emit viewChanged();
}

void MapView::viewHasFailed(TileError error) {
    if (!m_anyTileShown) {
        setNotice(Notice::Error, error);
        return;
    }
    // One wait at a time: further failures do not put it off.
    if (m_notice != Notice::None || m_unavailableTimer != 0)
        return;
    m_unavailableTimer = m_clock.startOneShot(kUnavailableAfterMs, [this] {
        m_unavailableTimer = 0;
        // The gap may have been filled or panned away during the wait.
        if (m_tiles.hasFailedHole())
            setNotice(Notice::Unavailable);
    });
}

void MapView::viewIsWhole() {
    // A whole view says nothing of tiles that could not be had.
    m_clock.cancel(m_unavailableTimer);
    m_unavailableTimer = 0;
    if (m_notice == Notice::Unavailable)
        setNotice(Notice::None);
}

void MapView::setNotice(Notice notice, TileError cause) {
    if (notice == m_notice && cause == m_noticeCause)
        return;
    m_notice = notice;
    m_noticeCause = cause;
    // m_notice is already set, as keepNoticeClear does nothing for None, and the rectangles go in
    // before the text, which the overlay places at once.
    keepNoticeClear();
    m_overlay->setNotice(noticeText());
    emit noticeChanged();
}

QString MapView::noticeText() const {
    switch (m_notice) {
    case Notice::None:
        return {};
    case Notice::Loading:
        return QStringLiteral("Loading map…");
    case Notice::Error:
        return m_noticeCause == TileError::Refused ? QStringLiteral("The map service refused the access key")
                                                   : QStringLiteral("The map service cannot be reached");
    case Notice::Unavailable:
        return QStringLiteral("Map tiles cannot be loaded right now");
    }
    return {};
}

QRectF MapView::noticeRect() const {
    return m_overlay->noticeRect();
}

QRectF MapView::attributionRect() const {
    return m_overlay->attributionRect();
}

// Returns whether the tap was used. The balloon lies over the markers, so it is asked first, and a
// tap on it outside the close button does nothing but keep the markers beneath from opening.
bool MapView::tapAt(QPointF posInView) {
    if (const auto open = balloon()) {
        if (open->closeRect.contains(posInView)) {
            closeBalloon();
            return true;
        }
        if (open->rect.contains(posInView))
            return true;
    }
    // The topmost marker under the finger: those kept on top, then the latest added.
    for (const bool onTop : {true, false}) {
        for (int i = markerCount() - 1; i >= 0; --i) {
            if (m_markers[std::size_t(i)].onTop == onTop && markerRect(i).contains(posInView)) {
                openBalloon(i);
                return true;
            }
        }
    }
    return false;
}

void MapView::openBalloon(int marker) {
    m_balloonMarker = marker;
    m_balloon->setHtml(m_markers[std::size_t(marker)].html);
    placeBalloon();
    m_balloon->show();
    keepNoticeClear();
    emit balloonChanged();
    glideTo(m_markers[std::size_t(marker)].unit);
}

void MapView::closeBalloon() {
    if (m_balloonMarker < 0)
        return;
    // Cleared before keepNoticeClear, so the notice may use the room the balloon had.
    m_balloonMarker = -1;
    m_balloon->hide();
    keepNoticeClear();
    emit balloonChanged();
}

std::optional<BalloonState> MapView::balloon() const {
    if (m_balloonMarker < 0)
        return std::nullopt;
    return BalloonState{m_balloonMarker, m_balloon->html(),
                        m_balloon->mapRectToParent(m_balloon->boundingRect()),
                        m_balloon->mapRectToParent(m_balloon->closeRect())};
}

void MapView::glideTo(QPointF unit) {
    stopGlide();
    m_glideFrom = m_centre;
    // May lie outside 0 to 1: from 0.98 to 0.02 the target is 1.02, so the glide runs straight
    // over the edge and moveCentre wraps each step.
    m_glideTo = {m_centre.x() + wrappedDeltaX(unit.x() - m_centre.x()), unit.y()};
    m_glideStart = m_clock.milliseconds();
    m_glideTimer = m_clock.startOneShot(kFrameMs, [this] { glideFrame(); });
}

void MapView::glideFrame() {
    // Counted from the time passed and not from the frames, so late frames make larger steps and
    // do not lengthen the glide.
    const double t = std::clamp(double(m_clock.milliseconds() - m_glideStart) / kGlideMs, 0.0, 1.0);
    // Fast at first, then slowing: half the time covers 1 - 0.125 = 0.875 of the way.
    const double eased = 1 - std::pow(1 - t, 3);
    // Set before moveCentre, whose viewChanged may lead the host to call setCentre: stopGlide then
    // finds the new timer and ends the glide.
    m_glideTimer = t < 1 ? m_clock.startOneShot(kFrameMs, [this] { glideFrame(); }) : 0;
    moveCentre(m_glideFrom + (m_glideTo - m_glideFrom) * eased);
}

void MapView::stopGlide() {
    if (m_glideTimer == 0)
        return;
    m_clock.cancel(m_glideTimer);
    m_glideTimer = 0;
}

QRectF MapView::boundingRect() const {
    return {QPointF(0, 0), m_size};
}

QPainterPath MapView::opaqueArea() const {
    // Lets Qt take what lies behind the map as hidden, which rests on paint filling with land
    // whatever the tiles leave free.
    QPainterPath area;
    area.addRect(boundingRect());
    return area;
}

void MapView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF bounds = boundingRect();
    const bool previewing = m_previewScale != 1;
    painter->save();
    if (previewing) {
        // Shrinking uncovers the edges, which need land beneath, and enlarging would spill over
        // them without the clip.
        painter->fillRect(bounds, kLand);
        painter->setClipRect(bounds);
        painter->translate(m_previewAnchor);
        painter->scale(m_previewScale, m_previewScale);
        painter->translate(-m_previewAnchor);
    }
    // Whole pixels, so that every tile is a plain copy.
    const QPointF topLeft(std::round(worldTopLeft().x()), std::round(worldTopLeft().y()));
    QRectF covered;
    for (const TileSlot& slot : m_tiles.visible()) {
        const QRectF target(slot.origin - topLeft, QSizeF(kTileSize, kTileSize));
        covered |= target;
        // Without a preview paint sets no clip, so the tile is cut here: one at -56 draws its last
        // 200 pixels, from 56 on in the tile.
        const QRectF inView = previewing ? target : (target & bounds);
        if (const QImage* image = m_tiles.picture(slot.tile))
            painter->drawImage(inView, *image, inPicture(*image, inView.translated(-target.topLeft())));
        else
            paintFallback(painter, slot, inView);
    }
    // Beyond the poles, or a view with no tile at all yet.
    if (!previewing && !covered.contains(bounds)) {
        const QRegion outside = QRegion(bounds.toAlignedRect()) - QRegion(covered.toAlignedRect());
        for (const QRect& r : outside)
            painter->fillRect(r, kLand);
    }
    painter->restore();
}

void MapView::paintFallback(QPainter* painter, const TileSlot& slot, const QRectF& target) {
    for (int up = 1; up <= kFallbackLevels && slot.tile.zoom - up >= 0; ++up) {
        // Each level up halves the coordinates: tile x 5 lies, two levels up, in tile 1, at place
        // 5 & 3 = 1 of four, so its part starts at 64 and is 64 wide.
        const TileId ancestor{slot.tile.zoom - up, slot.tile.x >> up, slot.tile.y >> up};
        const QImage* image = m_tiles.picture(ancestor);
        if (!image)
            continue;
        const double part = double(kTileSize >> up);
        const QPointF tileInAncestor((slot.tile.x & ((1 << up) - 1)) * part,
                                     (slot.tile.y & ((1 << up) - 1)) * part);
        // The part of the target that is drawn, in the ancestor's pixels.
        const QPointF fullTarget =
            slot.origin - QPointF(std::round(worldTopLeft().x()), std::round(worldTopLeft().y()));
        const double ratio = part / kTileSize;
        // The target may already be cut to the view, so its offset within the whole tile is added,
        // scaled down to the ancestor's pixels.
        const QRectF source(tileInAncestor + (target.topLeft() - fullTarget) * ratio, target.size() * ratio);
        painter->drawImage(target, *image, inPicture(*image, source));
        return;
    }
    painter->fillRect(target, kLand);
}

} // namespace mapview
