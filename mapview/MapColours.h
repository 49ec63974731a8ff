#pragma once

#include <QColor>

namespace mapview {

// The colours of what the view draws over its tiles (the notice, the attribution and the
// information balloon), so that a host may match them to its own look, a dark one say. The
// tiles keep their own colours.
struct MapColours {
    QColor noticeGround{0x20, 0x24, 0x2a, 215};
    QColor noticeText{Qt::white};
    QColor attributionGround{255, 255, 255, 190};
    QColor attributionText{0x33, 0x33, 0x33};
    QColor balloonGround{Qt::white};
    QColor balloonEdge{0x8a, 0x90, 0x99};
    QColor balloonText{Qt::black};
    QColor balloonClose{0x55, 0x5b, 0x64};
};

} // namespace mapview
