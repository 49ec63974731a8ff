#include "Device.h"

#include "display/ViewAccessible.h"
#include "system/AppearancePortal.h"
#include "system/EarlyInstall.h"
#include "time/RealClock.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace platform {

namespace {

std::unique_ptr<Clock> makeClock(const DeviceOptions& options) {
    if (options.virtualClock)
        return std::make_unique<VirtualClock>(options.now.isValid() ? options.now
                                                                    : QDateTime::currentDateTime());
    return std::make_unique<RealClock>(options.now);
}

std::unique_ptr<NetworkInfo> makeNetwork(const DeviceOptions& options) {
    if (options.network) {
        // A text that does not parse is treated like an absent one: the system's interfaces are
        // used.
        if (const auto fixed = FixedNetworkInfo::parse(*options.network))
            return std::make_unique<FixedNetworkInfo>(*fixed);
    }
    return std::make_unique<SystemNetworkInfo>();
}

// How long the desktop's portal has to answer the first read of its colour scheme, on real
// time; nothing waits for it meanwhile.
constexpr int kPortalTimeoutMs = 2000;

const QString kPortalBus = QStringLiteral("quillon-guide appearance");

// The screen's ground, under every element, is this role of the palette.
const QString kGroundRole = QStringLiteral("ground.screen");

} // namespace

Device::Device(const DeviceOptions& options)
    : m_clock(makeClock(options))
    , m_virtualClock(options.virtualClock ? static_cast<VirtualClock*>(m_clock.get()) : nullptr)
    , m_positionTweens(Tweens::Property::Y, *m_clock)
    , m_fadeTweens(Tweens::Property::Opacity, *m_clock)
    , m_pictures(options.folders.packagePath(QStringLiteral("pictures")),
                 options.folders.packagePath(QStringLiteral("prerendered")), &m_look)
    , m_layouts(options.folders.packagePath(QStringLiteral("layouts")), m_pictures, &m_look)
    , m_stage(options.screen)
    , m_view(m_stage, options.resizable)
    , m_network(makeNetwork(options))
    , m_http(m_activity, options.settings.networkTimeoutMs, m_network->offline())
    , m_exit([] { QCoreApplication::exit(0); })
    , m_services{m_stage,
                 m_layouts,
                 m_pictures,
                 *m_clock,
                 m_positionTweens,
                 m_fadeTweens,
                 *m_network,
                 m_http,
                 m_uris,
                 m_notifications,
                 m_activity,
                 options.folders,
                 options.settings,
                 [this] { m_exit(); },
                 [](const QString& line) {
                     std::fprintf(stderr, "quillon-guide: %s\n", line.toLocal8Bit().constData());
                 },
                 [early = options.earlyInstall, folders = options.folders](const DatabaseFile& file) {
                     return early ? early->wait(file) : installDatabase(folders, file);
                 },
                 m_look} {
    installAccessibility();
    QObject::connect(&m_stage, &Stage::closeRequested, &m_stage, [this] { m_exit(); });
    m_pictures.onProblem(m_services.log);
    m_look.onSchemeChanged([this] {
        m_pictures.schemeChanged();
        showGround();
        m_stage.restyle();
    });
    const QString& scheme = options.settings.colorScheme;
    if (scheme == QLatin1String("dark")) {
        m_look.setScheme(ColorScheme::Dark);
    } else if (scheme == QLatin1String("system")) {
        followTheDesktop();
    }
}

void Device::followTheDesktop() {
    // Reaching the bus takes milliseconds of its own (its library, a thread of its own, the
    // handshake), so it is done on the thread pool while start-up goes on; the portal is asked
    // once the connection is there. A connection of its own: the session bus's shared one holds
    // back signals until the event loop's first turn, which the driver's loop never takes.
    m_portalBus = std::make_unique<QFutureWatcher<void>>();
    QObject::connect(m_portalBus.get(), &QFutureWatcherBase::finished, m_portalBus.get(), [this] {
        m_portal = std::make_unique<AppearancePortal>(QDBusConnection(kPortalBus), kPortalTimeoutMs);
        QObject::connect(m_portal.get(), &AppearancePortal::schemeChanged, m_portal.get(),
                         [this](ColorScheme s) { m_look.setScheme(s); });
    });
    m_portalBus->setFuture(
        QtConcurrent::run([] { QDBusConnection::connectToBus(QDBusConnection::SessionBus, kPortalBus); }));
    // Until the portal's first answer, or its silence, the work is under way for the driver's `settle`.
    m_activity.addProbe(m_portalBus.get(), [this] { return !m_portal || m_portal->isReading(); });
}

void Device::showGround() {
    const QColor ground = m_look.colour(kGroundRole);
    if (ground.isValid())
        m_stage.setBackground(ground);
}

Device::~Device() {
    if (m_portalBus) {
        m_portalBus->waitForFinished();
        m_portal.reset();
        QDBusConnection::disconnectFromBus(kPortalBus);
    }
}

QStringList Device::loadLayouts(const std::vector<LayoutNeeds>& needs) {
    QStringList problems = m_layouts.load();
    showGround();
    for (const LayoutNeeds& need : needs)
        problems << m_layouts.check(need);
    return problems;
}

void Device::onOpenUri(std::function<void(const QString&, const QString&)> handler) {
    m_uris.handler = std::move(handler);
}

void Device::onNotify(std::function<void(const Notification&)> handler) {
    m_notifications.handler = std::move(handler);
}

Device::RoutedNotifications::RoutedNotifications() {
    connect(&m_desktop, &Notifier::activated, this, &Notifier::activated);
    connect(&m_desktop, &Notifier::undelivered, this, &Notifier::undelivered);
}

void Device::RoutedNotifications::notify(const Notification& notification) {
    if (handler)
        handler(notification);
    else
        m_desktop.notify(notification);
}

void Device::RoutedUris::open(const QString& uri, const QString& target) {
    if (handler)
        handler(uri, target);
    else
        SystemUriOpener().open(uri, target);
}

} // namespace platform
