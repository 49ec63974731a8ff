#pragma once

#include <QImage>
#include <QRectF>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

class Element;

// The cached picture of an element and its subtree, kept as horizontal bands that are drawn
// on first sight, at the display's pixel ratio, and reused while the element moves. Only the bands that have
// been on screen cost memory, and only their part that has been on screen, so a very long list stays cheap to
// hold and to move.
class TileCache {
public:
    explicit TileCache(Element& owner)
        : m_owner(owner) {}
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    QRectF bounds();
    void paint(QPainter* painter, const QRectF& exposed);
    void invalidate();
    // Only the bands that an area of the element meets (a child that came or went).
    void invalidate(const QRectF& area);
    // Where a child's drawn subtree lies in its parent.
    static QRectF areaOf(const Element& child);
    // Invalidated and not drawn or measured since.
    bool isStale() const { return !m_boundsKnown && m_tiles.empty(); }

private:
    struct Tile {
        QImage image;
        double left;
        double right;
        qreal ratio;
    };
    // A band drawn at the pixel ratio of the display it is shown on.
    const Tile& tile(int row, double left, double right, qreal ratio);
    bool covers(const Tile& tile, double left, double right, qreal ratio) const;
    // Between frames, the bands next to those on screen are drawn ahead, so that a glide finds
    // them ready; bands far from the screen are let go.
    void scheduleAhead();
    void drawAhead();
    void dropFarBands();

    static constexpr int kTileHeight = 256;
    static constexpr int kBandsAhead = 2;
    static constexpr int kBandsKept = 6;
    Element& m_owner;
    bool m_boundsKnown = false;
    QRectF m_bounds;
    // Where each child's subtree lies, so that a band draws only the children it shows.
    std::vector<QRectF> m_childBounds;
    std::map<int, Tile> m_tiles;
    int m_firstShown = 0;
    int m_lastShown = -1;
    double m_shownLeft = 0;
    double m_shownRight = 0;
    qreal m_shownRatio = 1;
    std::unique_ptr<QTimer> m_aheadTimer;
};

} // namespace platform
