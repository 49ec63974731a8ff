#pragma once

#include "WidgetKit.h"
#include "display/Element.h"
#include "display/NamedElements.h"

// A widget of the kit: an element built from its skin, whose parts it finds by name. It does
// its set-up when it is first placed on the screen; what is written to it before then is kept
// and applied by the set-up.
class Widget : public platform::Element {
    Q_OBJECT

public:
    Widget(const WidgetKit& kit, const platform::LayoutNeeds& skin);

protected:
    virtual void setUp() = 0;
    bool isSetUp() const { return m_setUp; }
    const WidgetKit& kit() const { return m_kit; }

    template <typename T = platform::Element> T& part(const QString& name) {
        return platform::required<T>(*this, m_skin, name);
    }
    // Puts the widget in the place of the skin's stand-in of that name: its name, position and
    // drawing index.
    template <typename T> T* replacePart(const QString& name, T* widget) {
        placeInstead(part(name), *widget);
        return widget;
    }

private:
    void placedOnScreen() final;
    void placeInstead(platform::Element& standIn, platform::Element& widget);

    WidgetKit m_kit;
    const platform::LayoutNeeds& m_skin;
    bool m_setUp = false;
};
