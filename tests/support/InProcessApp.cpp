/*
 * Puts the conference app on a simulated device inside the test process and pumps the event loop
 * by hand until the main menu shows.
 */
#include "InProcessApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// m_storage is declared before m_device, so its folder already exists when the path is taken here.
InProcessApp::InProcessApp(const QString& packageDir, const QString& network, bool resizable,
                           const QString& storageDir)
    : m_device(std::make_unique<platform::Device>(platform::DeviceOptions{
          {480, 800},
          platform::AppFolders(packageDir, storageDir.isEmpty() ? m_storage.path() : storageDir),
          {},
          network,
          QDateTime(QDate(2012, 4, 16), QTime(9, 30)),
          true,
          nullptr,
          resizable})) {}

bool InProcessApp::reachMainMenu() {
    m_app = std::make_unique<ConferenceApp>(m_device->services());
    // The app must exist first, because it names the layouts to load.
    if (!m_device->loadLayouts(m_app->layoutNeeds()).isEmpty())
        return false;
    m_app->start();
    QElapsedTimer limit;
    limit.start();
    while (m_app->onShow() != ScreenId::Main && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_app->onShow() == ScreenId::Main;
}

void InProcessApp::openSession(int day, std::size_t index) {
    m_app->selectSession(day, index);
    m_app->openSession(ScreenId::Schedule);
}
