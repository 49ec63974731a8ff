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

    // A part of the widget's skin, declared in it.
    template <typename T> T& part(const platform::Needed<T>& needed) { return needed.in(*this); }
    // Puts the widget in the place of the skin's stand-in: its name, position and drawing index.
    template <typename T, typename W> W* replacePart(const platform::Needed<T>& standIn, W* widget) {
        placeInstead(part(standIn), *widget);
        return widget;
    }

private:
    void placedOnScreen() final;
    void placeInstead(platform::Element& standIn, platform::Element& widget);

    WidgetKit m_kit;
    bool m_setUp = false;
};
