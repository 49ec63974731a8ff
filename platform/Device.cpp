#include "Device.h"

#include "display/ViewAccessible.h"
#include "system/EarlyInstall.h"
#include "time/RealClock.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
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
        if (const auto fixed = FixedNetworkInfo::parse(*options.network))
            return std::make_unique<FixedNetworkInfo>(*fixed);
    }
    return std::make_unique<SystemNetworkInfo>();
}

} // namespace

Device::Device(const DeviceOptions& options)
    : m_clock(makeClock(options))
    , m_virtualClock(options.virtualClock ? static_cast<VirtualClock*>(m_clock.get()) : nullptr)
    , m_positionTweens(Tweens::Property::Y, *m_clock)
    , m_fadeTweens(Tweens::Property::Opacity, *m_clock)
    , m_pictures(options.folders.packagePath(QStringLiteral("pictures")),
                 options.folders.packagePath(QStringLiteral("prerendered")))
    , m_layouts(options.folders.packagePath(QStringLiteral("layouts")), m_pictures)
    , m_stage(options.screen)
    , m_view(m_stage)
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
                 }} {
    installAccessibility();
    QObject::connect(&m_stage, &Stage::closeRequested, &m_stage, [this] { m_exit(); });
    m_pictures.onProblem(m_services.log);
}

Device::~Device() = default;

QStringList Device::loadLayouts(const std::vector<LayoutNeeds>& needs) {
    QStringList problems = m_layouts.load();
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
