#pragma once

#include "Widget.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class ListItem;

namespace platform {
class MaskShape;
}

// Rows of texts stacked 97 apart in a layer clipped to at most 625 high, which the pointer
// drags when the rows do not fit (7 rows or more). Each new row goes beneath the rows before
// it, so a row's drawing index counts from the last row: a tap on the last row reports 0.
// Sends ListEvent::RENDERED when every row of a new list is on the screen and
// ListEvent::CLICK when a row is tapped without a drag.
class List : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;
    static constexpr double kRowPitch = 97;
    static constexpr double kClipHeightCap = 625;
    static constexpr double kClipWidth = 435;

    explicit List(const WidgetKit& kit);
    ~List() override;

    // Replaces the rows with one per text, in the order given.
    void setItems(const QStringList& texts);
    const QStringList& items() const { return m_texts; }

private:
    void setUp() override;
    void rowPlaced();
    void rowClicked(ListItem& row);
    void rowPressed(ListItem& row);
    void pointerMoved();
    void pointerReleased();
    void stopDragging();

    QPointer<platform::Element> m_elements;
    QPointer<platform::MaskShape> m_masking;
    QStringList m_texts;
    // Texts given before the row layer exists, applied by the set-up.
    std::optional<QStringList> m_pending;
    int m_total = 0;
    int m_created = 0;
    bool m_moved = false;
    QPointer<ListItem> m_candidate;
    QString m_dragKey;
};
