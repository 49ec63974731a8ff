#pragma once

#include "Widget.h"

// The dimming layer under a modal dialog: it covers the screen around where it is placed (a
// screen's height above and below, to follow content that scrolls), so that touches there reach
// nothing beneath it.
class Block : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;

    explicit Block(const WidgetKit& kit);

private:
    void setUp() override;
};
