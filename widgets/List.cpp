/*
 * Builds one row per text in a masked layer and turns touches on the rows into events. Set-up
 * makes the layer and mask; texts that arrive earlier wait in m_pending. The placed callbacks of
 * the rows count up to the total, and the last one cuts the mask and announces the list. A press
 * on a row of a long list starts a stage drag, and m_moved tells the click that follows whether
 * the pointer moved.
 */
#include "List.h"

#include "ListEvent.h"
#include "ListItem.h"
#include "display/MaskShape.h"
#include "display/Stage.h"

#include <algorithm>

using platform::InputKind;

namespace {
constexpr double kClipCornerRadius = 4;

struct ListSkin : platform::LayoutNeeds {
    ListSkin()
        : LayoutNeeds{QStringLiteral("list"), true} {}
};
const ListSkin kListSkin;

} // namespace

const platform::LayoutNeeds& List::kSkin = kListSkin;

// The address in the key keeps this list's stage listeners apart from those of other lists.
List::List(const WidgetKit& kit)
    : Widget(kit, kSkin)
    , m_dragKey(QStringLiteral("listDrag%1").arg(reinterpret_cast<quintptr>(this))) {}

List::~List() {
    // A list dropped in the middle of a drag leaves no listener behind on the stage.
    if (m_candidate)
        stopDragging();
}

void List::setUp() {
    removeAllChildren();
    m_masking = new platform::MaskShape(QStringLiteral("masking"));
    addChild(m_masking);
    m_elements = new platform::Element(QStringLiteral("elements"));
    m_elements->setMask(m_masking);
    addChildAt(m_elements, 0);
    if (m_pending) {
        const auto items = std::move(*m_pending);
        m_pending.reset();
        setItems(items);
    }
}

void List::setItems(const QStringList& texts) {
    m_texts = texts;
    if (!m_elements) {
        m_pending = texts;
        return;
    }
    m_created = 0;
    m_total = static_cast<int>(texts.size());
    m_elements->removeAllChildren();
    m_elements->setY(0);
    // Six rows reach 6 * 97 - 1 = 581 and fit in 625; seven reach 678 and drag.
    const bool drags = m_total * kRowPitch - 1 > kClipHeightCap;
    for (int p = 0; p < m_total; ++p) {
        auto* row = new ListItem(kit(), texts.at(p));
        row->setName(QStringLiteral("item%1").arg(p));
        row->setY(kRowPitch * p);
        row->whenPlaced(QStringLiteral("list"), [this] { rowPlaced(); });
        row->listen(InputKind::Click, QStringLiteral("list"),
                    [this, row](platform::TouchEvent&) { rowClicked(*row); });
        if (drags)
            row->listen(InputKind::Press, QStringLiteral("listDrag"),
                        [this, row](platform::TouchEvent&) { rowPressed(*row); });
        m_elements->addChildAt(row, 0);
    }
}

// Counts placings and acts only when the count meets the total. With no texts no row is placed, so
// neither mask nor event follows.
void List::rowPlaced() {
    if (++m_created != m_total)
        return;
    const double rows = static_cast<double>(m_elements->children().size());
    const double height = std::min(rows * kRowPitch - 1, kClipHeightCap);
    m_masking->setRoundedBottomRect(kClipWidth, height, kClipCornerRadius);
    m_elements->setMask(m_masking);
    ListEvent rendered(ListEvent::RENDERED);
    dispatchEvent(rendered);
}

void List::rowClicked(ListItem& row) {
    // This click ends a drag: swallow it and clear the mark for the next one.
    if (m_moved) {
        m_moved = false;
        return;
    }
    ListEvent click(ListEvent::CLICK);
    click.label = row.label();
    click.index = m_elements->drawingIndexOf(&row);
    dispatchEvent(click);
}

void List::rowPressed(ListItem& row) {
    // A drag that ended off its row left no click to clear the mark; the next press does.
    m_moved = false;
    m_candidate = &row;
    platform::Stage& stage = kit().stage;
    QPointer<List> self(this);
    stage.listenPointer(InputKind::PointerMove, m_dragKey, [self](platform::TouchEvent&) {
        if (self)
            self->pointerMoved();
    });
    stage.listenPointer(InputKind::Release, m_dragKey, [self](platform::TouchEvent&) {
        if (self)
            self->pointerReleased();
    });
    const double height = m_elements->height();
    // The layer may move only vertically: at 678 high its y runs from -53, the last row in full
    // view, to 0.
    stage.startDrag(m_elements, QRectF(0, kClipHeightCap - height, 0, height - kClipHeightCap));
}

void List::pointerMoved() {
    m_moved = true;
    if (m_candidate)
        m_candidate->reset();
}

// Leaves m_moved set, since a click that follows the release has to see it.
void List::pointerReleased() {
    stopDragging();
}

void List::stopDragging() {
    platform::Stage& stage = kit().stage;
    stage.stopDrag();
    stage.unlistenPointer(InputKind::PointerMove, m_dragKey);
    stage.unlistenPointer(InputKind::Release, m_dragKey);
    m_candidate = nullptr;
}
