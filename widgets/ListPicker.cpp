/*
 * Opens and closes a modal chooser by the events of its dialog. New rows go to the dialog, whose
 * RENDERED event opens the picker, so setItems opens it just as show does; a CLICK closes it.
 * Titles and rows are held by the dialog alone, and the accessors forward to it.
 */
#include "ListPicker.h"

#include "Block.h"
#include "ListDialog.h"
#include "ListEvent.h"
#include "time/Tweens.h"

namespace {

struct ListPickerSkin : platform::LayoutNeeds {
    ListPickerSkin()
        : LayoutNeeds{QStringLiteral("listPicker"), true} {}
    platform::Needed<platform::Element> block{*this, "block"};
    platform::Needed<platform::Element> dlg{*this, "dlg"};
};
const ListPickerSkin kListPickerSkin;

} // namespace

const platform::LayoutNeeds& ListPicker::kSkin = kListPickerSkin;

ListPicker::ListPicker(const WidgetKit& kit)
    : Widget(kit, kSkin)
    , m_block(replacePart(kListPickerSkin.block, new Block(kit)))
    , m_dlg(replacePart(kListPickerSkin.dlg, new ListDialog(kit))) {}

void ListPicker::show(const QStringList& items, std::optional<QString> title) {
    if (title)
        m_dlg->setTitle(std::move(title));
    // The rows go in after the title, so that it is in place by the time RENDERED shows the
    // dialog.
    m_dlg->setItems(items);
}

const std::optional<QString>& ListPicker::title() const {
    return m_dlg->title();
}

void ListPicker::setTitle(std::optional<QString> title) {
    m_dlg->setTitle(std::move(title));
}

void ListPicker::setItems(const QStringList& items) {
    m_dlg->setItems(items);
}

const QStringList& ListPicker::items() const {
    return m_dlg->items();
}

void ListPicker::setUp() {
    m_block->setOpacity(0);
    m_block->hide();
    m_dlg->hide();
    m_dlg->listenEvent(ListEvent::RENDERED, QStringLiteral("listPicker"),
                       [this](platform::Event& e) { rendered(e); });
    m_dlg->listenEvent(ListEvent::CLICK, QStringLiteral("listPicker"),
                       [this](platform::Event&) { clicked(); });
}

void ListPicker::rendered(platform::Event& event) {
    // RENDERED ends here, unlike CLICK, which goes on to the owner.
    event.stopPropagation();
    m_block->setOpacity(0);
    m_block->show();
    m_dlg->setOpacity(1);
    m_dlg->show();
    kit().fades.start(m_block, 1, kFadeSeconds);
}

void ListPicker::clicked() {
    m_dlg->hide();
    // The fade can outlast the layer: the guarded pointer turns null when the Block is deleted,
    // and the callback then does nothing.
    QPointer<Block> block(m_block);
    kit().fades.start(m_block, 0, kFadeSeconds, [block] {
        if (block)
            block->hide();
    });
}
