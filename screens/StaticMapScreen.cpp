#include "StaticMapScreen.h"

#include "ScreenContext.h"

const platform::LayoutNeeds StaticMapScreen::kNeeds{
    QStringLiteral("staticMap"), false, {{"staticMap", platform::ElementKind::Group}}};

void StaticMapScreen::enter() {
    // The picture stands by its middle: its group's origin is the picture's centre line.
    relayout({});
    m_context.clearFocus();
}

void StaticMapScreen::exitStaticMap() {
    m_context.showScreen(QStringLiteral("main"));
}

void StaticMapScreen::relayout(QSizeF) {
    m_context.element(QStringLiteral("staticMap")).setX(m_context.width() / 2);
}
