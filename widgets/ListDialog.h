#pragma once

#include "Widget.h"

#include <QStringList>
#include <optional>

class List;

namespace platform {
class TextField;
}

// A titled frame around a List, as high as its rows (at most 711) and centred on the screen's
// height in its parent's coordinates. The list's events pass up through it.
class ListDialog : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;
    static constexpr double kFrameExtra = 85 - 1;
    static constexpr double kFrameHeightCap = 711;

    explicit ListDialog(const WidgetKit& kit, std::optional<QString> title = std::nullopt);

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(std::optional<QString> title);
    void setItems(const QStringList& texts);
    const QStringList& items() const;

private:
    void setUp() override;

    platform::Element& m_frame;
    platform::TextField& m_field;
    List* m_list;
    std::optional<QString> m_title;
};
