#pragma once

#include "display/Palette.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// The colour scheme the app is drawn in now, with the palette that gives each role its colour
// in it. Whoever draws from roles (the pictures, the layouts, the stage) reads it here; a change
// of scheme is told to the listeners in the order they were attached.
class Look {
public:
    Look() = default;
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    const Palette& palette() const { return m_palette; }
    void setPalette(Palette palette) { m_palette = std::move(palette); }

    ColorScheme scheme() const { return m_scheme; }
    // Tells the listeners when the scheme changes.
    void setScheme(ColorScheme scheme);
    void onSchemeChanged(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

    // A role or "#rrggbb" in the scheme on show; invalid for anything else.
    QColor colour(const QString& roleOrHex) const { return m_palette.resolve(roleOrHex, m_scheme); }

private:
    Palette m_palette;
    ColorScheme m_scheme = ColorScheme::Light;
    std::vector<std::function<void()>> m_listeners;
};

} // namespace platform
