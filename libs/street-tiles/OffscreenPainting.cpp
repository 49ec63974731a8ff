/*
 * Gives a program that has no Qt application one that draws offscreen, for as long as this object
 * lives.
 */
#include "OffscreenPainting.h"

#include <QGuiApplication>

namespace streettiles {

OffscreenPainting::OffscreenPainting() {
    if (QCoreApplication::instance())
        return;
    // Set before the application is made, as Qt picks its platform while constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }
    m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

OffscreenPainting::~OffscreenPainting() = default;

} // namespace streettiles
