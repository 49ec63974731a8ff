#pragma once

#include "display/Element.h"

#include <QStringList>

namespace platform {

class PictureLibrary;

// An element with numbered looks (1-based), one picture per look, stretched to its size.
class Picture : public Element {
    Q_OBJECT

public:
    Picture(PictureLibrary& library, const QString& name, QStringList looks);

    int look() const override { return m_look; }
    // Out-of-range numbers show nothing rather than the wrong picture.
    void setLook(int look);
    int lookCount() const { return static_cast<int>(m_looks.size()); }

    bool hasContent() const override { return true; }
    void paintContent(QPainter* painter) override;

private:
    PictureLibrary& m_library;
    QStringList m_looks;
    int m_look = 1;
};

} // namespace platform
