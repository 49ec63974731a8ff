#include "display/StreetMap.h"

#include "MapView.h"
#include "display/AccessibleDeclaration.h"
#include "display/AccessibleEvents.h"
#include "display/Look.h"
#include "display/PackageTextDocument.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "net/CountedNetworkAccess.h"
#include "system/Activity.h"
#include "time/Clock.h"

namespace platform {

// The map's own timers (the glide to a marker, the double-tap window, the pauses before failed
// tiles are asked for again) run on the app's clock, so that the driver's virtual time moves them
// too.
class StreetMapClock : public mapview::MapClock {
public:
    // Only a reference is kept, so the clock given to the map has to outlive it.
    explicit StreetMapClock(Clock& clock)
        : m_clock(clock) {}
    qint64 milliseconds() const override { return m_clock.milliseconds(); }
    int startOneShot(int delayMs, std::function<void()> callback) override {
        return m_clock.startOneShot(delayMs, std::move(callback));
    }
    void cancel(int timerId) override { m_clock.cancel(timerId); }

private:
    Clock& m_clock;
};

namespace {

QString noticeName(mapview::Notice notice) {
    switch (notice) {
    case mapview::Notice::Loading:
        return QStringLiteral("loading");
    case mapview::Notice::Error:
    case mapview::Notice::Unavailable:
        return QStringLiteral("error");
    case mapview::Notice::None:
        break;
    }
    return {};
}

// The notice is the map's status: a screen reader hears it as it appears and each time it
// changes.
std::shared_ptr<const AccessibleDeclaration> noticeDeclaration() {
    auto declaration = std::make_shared<AccessibleDeclaration>();
    declaration->role = QStringLiteral("StatusBar");
    declaration->alert = true;
    return declaration;
}

} // namespace

StreetMap::StreetMap(const QString& accessKey, const Service& service, Clock& clock, const Stage& stage,
                     Activity& activity, const Look& look)
    : m_stage(stage)
    , m_look(look)
    , m_clock(std::make_unique<StreetMapClock>(clock))
    // A manager of the map's own: the map keeps its disk cache on it.
    , m_network(new CountedNetworkAccess(activity, service.offline, this)) {
    mapview::MapConfig config;
    config.tileUrl = service.tileUrl;
    config.attribution = service.attribution;
    config.cacheFolder = service.cacheDir;
    config.network = m_network;
    config.requestTimeoutMs = service.timeoutMs;
    config.clock = m_clock.get();
    config.fontFamily = TextFormat().font;
    config.pixelRatio = service.pixelRatio;
    config.colours = colours();
    m_view = std::make_unique<mapview::MapView>(accessKey, config, this);
    // Behind the map's own parts, which are the view's children.
    m_view->setZValue(-1);
    for (const auto changed : {&mapview::MapView::balloonChanged, &mapview::MapView::viewChanged,
                               &mapview::MapView::noticeChanged}) {
        connect(m_view.get(), changed, this, [this] {
            showBalloon();
            showNotice();
        });
    }
    showNotice();
    // Tiles being fetched or decoded are work under way, for the driver's `settle`.
    activity.addProbe(this, [view = m_view.get()] { return !view->tilesRequested().empty(); });
    setCapturesTouch(true);
    for (const InputKind kind : {InputKind::TouchBegin, InputKind::TouchMove, InputKind::TouchEnd})
        listen(kind, QStringLiteral("streetMapGestures"), [this](TouchEvent& e) { forward(e); });
}

StreetMap::~StreetMap() = default;

// The view is an element of its own and gets the size separately; setting only this element's size
// would leave the map drawn at its old one.
void StreetMap::setSize(double width, double height) {
    setWidth(width);
    setHeight(height);
    m_view->setSize(width, height);
}

void StreetMap::setCenter(double latitude, double longitude) {
    m_view->setCentre(latitude, longitude);
}

void StreetMap::setZoomLevel(int level) {
    m_view->setZoomLevel(level);
}

void StreetMap::addMarker(double latitude, double longitude, Element* picture, double width, double height,
                          const QString& infoHtml) {
    // The number is the count before this marker is added, so the first is marker0 and the second
    // marker1. The picture must therefore be named before it is appended below.
    picture->setName(QStringLiteral("marker") + QString::number(m_markers.size()));
    picture->setDrawnBy(this);
    // A marker that its layout makes a screen-reader object is named by its information text.
    if (const auto& declared = picture->accessibleDeclaration(); declared && !declared->excluded) {
        // The name is set on a copy, which leaves the declaration the picture came with unchanged.
        // Line feeds become breaks so that they survive the HTML: "Cafe", a line feed and "Open"
        // read out as "Cafe, Open".
        auto named = std::make_shared<AccessibleDeclaration>(*declared);
        PackageTextDocument info(nullptr);
        info.setHtml(QString(infoHtml).replace('\n', QLatin1String("<br>")));
        named->name = info.toPlainText().split('\n', Qt::SkipEmptyParts).join(QStringLiteral(", "));
        picture->setAccessibleDeclaration(std::move(named));
    }
    picture->setWidth(width);
    picture->setHeight(height);
    // The view takes the picture as its child and keeps its centre on the position.
    m_view->addMarker(latitude, longitude, picture, width, height, infoHtml);
    m_markers.push_back(picture);
}

void StreetMap::keepMarkerOnTop(int index) {
    m_view->keepMarkerOnTop(index);
}

void StreetMap::openBalloon(int index) {
    if (index >= 0 && index < m_view->markerCount())
        m_view->openBalloon(index);
}

void StreetMap::onProblem(const std::function<void(const QString&)>& log) {
    connect(m_view.get(), &mapview::MapView::problem, this, log);
}

mapview::MapColours StreetMap::colours() const {
    mapview::MapColours colours;
    // The balloon and the attribution are panels of the app; the notice keeps its dark box.
    const auto take = [this](QColor& colour, const char* role, int alpha = 255) {
        QColor c = m_look.colour(QLatin1String(role));
        if (!c.isValid())
            return;
        c.setAlpha(alpha);
        colour = c;
    };
    take(colours.balloonGround, "ground.panel");
    take(colours.balloonText, "text.primary");
    take(colours.balloonEdge, "line.control");
    take(colours.balloonClose, "icon.secondary");
    take(colours.attributionGround, "ground.panel", colours.attributionGround.alpha());
    take(colours.attributionText, "text.secondary");
    return colours;
}

void StreetMap::restyle() {
    m_view->setColours(colours());
    for (Element* marker : m_markers)
        marker->restyle();
    showBalloon();
    showNotice();
}

void StreetMap::forward(TouchEvent& event) {
    if (m_stage.inputMode() != Stage::InputMode::Gestures)
        return;
    const QPointF inView = m_view->mapFromScene(event.screenPos);
    if (event.cancelled)
        m_view->touchCancel();
    else if (event.kind == InputKind::TouchBegin)
        m_view->touchBegin(event.pointId, inView);
    else if (event.kind == InputKind::TouchMove)
        m_view->touchMove(event.pointId, inView);
    else
        m_view->touchEnd(event.pointId, inView);
    event.stopPropagation();
}

void StreetMap::showBalloon() {
    const auto open = m_view->balloon();
    if (!open) {
        m_balloon.reset();
        return;
    }
    if (!m_balloon) {
        m_balloon = std::make_unique<TextField>(QStringLiteral("balloon"), TextFormat(), true, false);
        m_balloon->setDrawnBy(this);
    }
    // The map draws the balloon's text; the field carries its colour for whoever reads the tree.
    m_balloon->setColor(colours().balloonText);
    if (m_balloon->htmlText() != open->html)
        m_balloon->setHtml(open->html);
    m_balloon->setPos(open->rect.topLeft());
    m_balloon->setWidth(open->rect.width());
    m_balloon->setHeight(open->rect.height());
}

void StreetMap::showNotice() {
    const QString text = m_view->noticeText();
    if (text.isEmpty()) {
        m_notice.reset();
        return;
    }
    const bool appears = !m_notice;
    if (appears) {
        m_notice = std::make_unique<TextField>(QStringLiteral("notice"), TextFormat(), true, false);
        m_notice->setDrawnBy(this);
        m_notice->setAccessibleDeclaration(noticeDeclaration());
    }
    m_notice->setColor(colours().noticeText);
    const QRectF rect = m_view->noticeRect();
    m_notice->setPos(rect.topLeft());
    m_notice->setWidth(rect.width());
    m_notice->setHeight(rect.height());
    if (m_notice->plainText() != text)
        m_notice->setText(text);
    if (appears)
        accessibleEvents::placed(*m_notice);
}

void StreetMap::placedOnScreen() {
    // A notice that was there before the map came on the screen is heard as it comes.
    if (m_notice)
        accessibleEvents::placed(*m_notice);
}

std::vector<const Element*> StreetMap::introspectedParts() const {
    std::vector<const Element*> parts(m_markers.begin(), m_markers.end());
    if (m_balloon)
        parts.push_back(m_balloon.get());
    if (m_notice)
        parts.push_back(m_notice.get());
    return parts;
}

QJsonObject StreetMap::describe() const {
    const mapview::GeoPoint centre = m_view->centre();
    const QString notice = noticeName(m_view->notice());
    return {{"zoom", m_view->zoomLevel()},
            {"centerLatitude", centre.latitude},
            {"centerLongitude", centre.longitude},
            {"markers", m_view->markerCount()},
            {"inputMode", m_stage.inputMode() == Stage::InputMode::Gestures ? QStringLiteral("gesture")
                                                                            : QStringLiteral("touch")},
            {"tilesShown", m_view->tilesShown()},
            {"notice", notice.isEmpty() ? QJsonValue() : QJsonValue(notice)}};
}

} // namespace platform
