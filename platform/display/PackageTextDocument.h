#pragma once

#include <QImage>
#include <QTextDocument>

namespace platform {

class PictureLibrary;

// The document of an HTML text field. Its texts come from the programme, which an update can
// change, so it loads nothing that a text names: no file, device, web address or style sheet.
// An image shows only when its source is the name of a picture of the package, drawn by the
// picture library; every other image is an empty pixel, so Qt never falls back to reading the
// name as a file.
class PackageTextDocument : public QTextDocument {
    Q_OBJECT

public:
    // Without a picture library no image shows.
    explicit PackageTextDocument(PictureLibrary* pictures);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    PictureLibrary* m_pictures;
    QImage m_nothing;
};

} // namespace platform
