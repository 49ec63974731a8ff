#pragma once

#include "Widget.h"

#include <QStringList>
#include <optional>

class Block;
class ListDialog;

namespace platform {
class Event;
}

// The modal chooser: a dimming layer and a ListDialog. `show` hands the dialog its rows; once
// they are in place the dialog shows and the layer fades in. A tap on a row hides the dialog at
// once and fades the layer out, and the ListEvent::CLICK then reaches the picker's owner.
class ListPicker : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;
    static constexpr double kFadeSeconds = 0.35;

    explicit ListPicker(const WidgetKit& kit);

    // A title of none keeps the title shown before.
    void show(const QStringList& items, std::optional<QString> title = std::nullopt);
    const std::optional<QString>& title() const;
    void setTitle(std::optional<QString> title);
    void setItems(const QStringList& items);
    const QStringList& items() const;

private:
    void setUp() override;
    void rendered(platform::Event& event);
    void clicked();

    Block* m_block;
    ListDialog* m_dlg;
};
