/*
 * Combines a frame, a title field and a list that takes the place of the layout's list part. New
 * items size the frame and centre the dialog on the stage's height before they go to the list,
 * which keeps them; the title is stored here and written by set-up.
 */
#include "ListDialog.h"

#include "List.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

struct ListDialogSkin : platform::LayoutNeeds {
    ListDialogSkin()
        : LayoutNeeds{QStringLiteral("listDialog"), true} {}
    platform::Needed<platform::Picture> frame{*this, "frame"};
    platform::Needed<platform::TextField> field{*this, "field"};
    platform::Needed<platform::Element> list{*this, "list"};
};
const ListDialogSkin kListDialogSkin;

} // namespace

const platform::LayoutNeeds& ListDialog::kSkin = kListDialogSkin;

ListDialog::ListDialog(const WidgetKit& kit, std::optional<QString> title)
    : Widget(kit, kSkin)
    , m_frame(part(kListDialogSkin.frame))
    , m_field(part(kListDialogSkin.field))
    , m_list(replacePart(kListDialogSkin.list, new List(kit)))
    , m_title(std::move(title)) {}

void ListDialog::setTitle(std::optional<QString> title) {
    m_title = std::move(title);
    m_field.setText(m_title.value_or(QString()));
}

void ListDialog::setItems(const QStringList& texts) {
    // The height follows from the number of texts alone, so no row has to exist yet; beyond the
    // cap the frame stops growing.
    const double frameHeight =
        std::min(static_cast<double>(texts.size()) * List::kRowPitch + kFrameExtra, kFrameHeightCap);
    m_frame.setHeight(frameHeight);
    // A screen 800 high and a frame 455 high give 172.5, which becomes 173.
    const double screenHeight = kit().stage.layoutSize().height();
    // Rounded to the nearest pixel, halves upwards.
    setY(std::floor((screenHeight - frameHeight) / 2 + 0.5));
    m_list->setItems(texts);
}

const QStringList& ListDialog::items() const {
    return m_list->items();
}

void ListDialog::setUp() {
    m_field.setText(m_title.value_or(QString()));
}
