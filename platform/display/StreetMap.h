#pragma once

#include "display/Element.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace mapview {
class MapView;
struct MapColours;
} // namespace mapview

namespace platform {

class Activity;
class Clock;
class Stage;
class TextField;

// The live street map as an element of the display tree: the street-map component, drawn
// inside this element and fed with its touch points while the stage is in gesture input. Its
// markers, the open information balloon and the notice read out as the element's parts
// (`marker0`, ..., `balloon`, `notice`), so the driver's dump shows them where they stand and a
// screen reader reads them: the markers as buttons, the balloon as a text, the notice as a
// status that is announced as it appears and changes. Its text is in the app's typeface.
class Look;

class StreetMap : public Element {
    Q_OBJECT

public:
    struct Service {
        QString tileUrl;     // with {z}, {x}, {y} and {key}, and {scale} for tiles of twice the resolution
        QString attribution; // the tile source's credit, drawn inside the map
        QString cacheDir;    // where tiles are kept between visits; empty for none
        int timeoutMs = 10000;
        bool offline = false;  // a device without a network: every tile request fails at once
        double pixelRatio = 1; // of the display: tiles and markers are drawn at it
    };

    // Created with the access key of the map service (URL-encoded, inserted unchanged).
    // Its tile requests count as work under way in `activity`. What it draws over the tiles
    // (the balloon, the notice, the attribution) takes the look's colours, in its scheme; the
    // tiles keep theirs.
    StreetMap(const QString& accessKey, const Service& service, Clock& clock, const Stage& stage,
              Activity& activity, const Look& look);
    ~StreetMap() override;

    void setSize(double width, double height);
    void setCenter(double latitude, double longitude);
    // A whole level from 2 to 18; the centre stays.
    void setZoomLevel(int level);
    // The picture is drawn with its centre on the position and stays there as the map moves;
    // the map takes it over.
    void addMarker(double latitude, double longitude, Element* picture, double width, double height,
                   const QString& infoHtml);
    // The marker (counted from 0 in the order of adding) is drawn above the others and takes the
    // taps on both.
    void keepMarkerOnTop(int index);
    // Opens the marker's information balloon and brings the marker into the middle, as a tap on
    // it does; nothing for a marker it does not have.
    void openBalloon(int index);
    // Where a problem of the map's own files (a damaged tile in the cache) is told, a line each.
    void onProblem(const std::function<void(const QString&)>& log);

    // What the driver's `state` shows of the map.
    QJsonObject describe() const;

    void restyle() override;
    bool hasContent() const override { return true; }
    std::vector<const Element*> introspectedParts() const override;

protected:
    void placedOnScreen() override;

private:
    mapview::MapColours colours() const;
    void forward(TouchEvent& event);
    void showBalloon();
    void showNotice();

    const Stage& m_stage;
    const Look& m_look;
    std::unique_ptr<class StreetMapClock> m_clock;
    QNetworkAccessManager* m_network;
    // Declared after the clock it runs on, so that it goes first.
    std::unique_ptr<mapview::MapView> m_view;
    std::vector<Element*> m_markers;
    std::unique_ptr<TextField> m_balloon;
    std::unique_ptr<TextField> m_notice;
};

} // namespace platform
