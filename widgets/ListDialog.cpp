/*
 * Sizes a frame to the number of rows, centres itself on the stage's layout height and passes the
 * rows to its List. The title is kept in m_title, so that set-up can write the one given to the
 * constructor.
 */
#include "ListDialog.h"

#include "List.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <algorithm>
#include <cmath>

using platform::ElementKind;

const platform::LayoutNeeds ListDialog::kSkin{
    QStringLiteral("listDialog"),
    true,
    {{"frame", ElementKind::Picture}, {"field", ElementKind::Text}, {"list", ElementKind::Group}}};

ListDialog::ListDialog(const WidgetKit& kit, std::optional<QString> title)
    : Widget(kit, kSkin)
    , m_frame(part(QStringLiteral("frame")))
    , m_field(part<platform::TextField>(QStringLiteral("field")))
    , m_list(replacePart(QStringLiteral("list"), new List(kit)))
    , m_title(std::move(title)) {}

void ListDialog::setTitle(std::optional<QString> title) {
    m_title = std::move(title);
    m_field.setText(m_title.value_or(QString()));
}

void ListDialog::setItems(const QStringList& texts) {
    // Three rows give 3 * 97 + 84 = 375; seven would give 763 and are held at 711.
    const double frameHeight =
        std::min(static_cast<double>(texts.size()) * List::kRowPitch + kFrameExtra, kFrameHeightCap);
    m_frame.setHeight(frameHeight);
    const double screenHeight = kit().stage.layoutSize().height();
    // Rounded to the nearest pixel, halves upwards.
    setY(std::floor((screenHeight - frameHeight) / 2 + 0.5));
    // Last, so that the frame has its height and place before the list can send RENDERED.
    m_list->setItems(texts);
}

const QStringList& ListDialog::items() const {
    return m_list->items();
}

void ListDialog::setUp() {
    m_field.setText(m_title.value_or(QString()));
}
