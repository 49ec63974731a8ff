#pragma once

#include "display/Element.h"

#include <QPixmap>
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
    void restyle() override;

private:
    PictureLibrary& m_library;
    QStringList m_looks;
    int m_look = 1;
    // The pixmap last painted, and for which look, size and pixel ratio: a repaint of an unchanged picture
    // (every frame of a screen that moves) asks the library nothing.
    QPixmap m_painted;
    int m_paintedLook = 0;
    QSize m_paintedSize;
    qreal m_paintedRatio = 0;
};

} // namespace platform
