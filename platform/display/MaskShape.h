#pragma once

#include "display/Element.h"

#include <QPainterPath>

namespace platform {

// A shape that clips a sibling element (Element::setMask). It draws nothing and takes no
// touches itself.
class MaskShape : public Element {
    Q_OBJECT

public:
    explicit MaskShape(const QString& name = {})
        : Element(name) {}

    const QPainterPath& path() const { return m_path; }
    void setPath(const QPainterPath& path) { m_path = path; }
    // A rectangle from the origin with square top corners and bottom corners of that radius.
    void setRoundedBottomRect(double width, double height, double radius);

private:
    QPainterPath m_path;
};

} // namespace platform
