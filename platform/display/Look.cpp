/*
 * Stores a changed scheme first, then runs a copy of the listeners.
 */
#include "display/Look.h"

namespace platform {

void Look::setScheme(ColorScheme scheme) {
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    const auto listeners = m_listeners;
    for (const auto& listener : listeners)
        listener();
}

} // namespace platform
