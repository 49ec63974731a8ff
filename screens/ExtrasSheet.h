#pragma once

#include "display/NamedElements.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <vector>

class ScreenContext;

// The extras sheet: what the guide offers beside its screens of the programme (the search, now
// and next, the restaurants, ...), as a list that slides up from the bottom of the screen over a
// dimming layer. The header's button and the Menu key open it; Back, or a tap on the dimming
// layer, closes it; a tap on an entry closes it and does what the entry does. Its entries are one
// table (ExtrasEntries.cpp).
class ExtrasSheet {
public:
    explicit ExtrasSheet(ScreenContext& context)
        : m_context(context) {}
    ExtrasSheet(const ExtrasSheet&) = delete;
    ExtrasSheet& operator=(const ExtrasSheet&) = delete;

    // The symbols it is built from, to check when the app starts.
    static std::vector<const platform::LayoutNeeds*> symbols();

    bool isOpen() const { return !m_sheet.isNull(); }
    // Places the sheet on `above` (the display's root, over the screen, the header and the map),
    // on a screen `height` pixels high, and slides its list up.
    void open(platform::Element& above, double height);
    // Takes the sheet away at once.
    void close();

private:
    void pressed(platform::TouchEvent& touch, bool down);
    void chosen(platform::TouchEvent& tap);

    ScreenContext& m_context;
    QPointer<platform::Element> m_sheet;
};
