/*
 * Builds the extras sheet anew at each opening and removes it on closing. open() makes one row per
 * entry, stores the row's index on it and slides the panel up over a fading shade. A tap on the
 * shade only closes the sheet; a tap on a row goes through chosen(), which reads the index back,
 * closes the sheet and runs the entry. m_sheet is null while no sheet is open.
 */
#include "ExtrasSheet.h"

#include "ExtrasEntries.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "time/Tweens.h"

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct SheetLayout : platform::LayoutNeeds {
    SheetLayout()
        : LayoutNeeds{QStringLiteral("extrasSheet"), true} {}
    Needed<Picture> shade{*this, "extrasShade"};
    Needed<Element> panel{*this, "extrasPanel"};
    Needed<Picture> ground{*this, "extrasPanelGround"};
    Needed<Element> list{*this, "extrasList"};
};
const SheetLayout kSheet;

struct RowLayout : platform::LayoutNeeds {
    RowLayout()
        : LayoutNeeds{QStringLiteral("extrasRow"), true} {}
    Needed<Picture> down{*this, "down"};
    Needed<TextField> text{*this, "extrasRow_txt"};
};
const RowLayout kRow;

// Rows stand this far apart, under the sheet's title; the panel reaches a little below the last.
constexpr double kRowPitch = 64;
constexpr double kListTop = 60;
constexpr double kBelowRows = 16;
constexpr double kSlideSeconds = 0.25;
constexpr double kFadeSeconds = 0.2;

const QString kRowPressed = QStringLiteral("extrasRowPressed");
const QString kRowReleased = QStringLiteral("extrasRowReleased");
const QString kRowChosen = QStringLiteral("extrasRowChosen");
const QString kShadeTapped = QStringLiteral("extrasShadeTapped");

} // namespace

std::vector<const platform::LayoutNeeds*> ExtrasSheet::symbols() {
    return {&kSheet, &kRow};
}

void ExtrasSheet::open(Element& above, double height) {
    // A sheet still open is removed first, so two never lie on top of each other.
    close();
    Element* sheet = m_context.buildSymbol(kSheet);
    m_sheet = sheet;
    Picture& shade = kSheet.shade.in(*sheet);
    shade.setHeight(height);
    shade.listen(InputKind::Tap, kShadeTapped, [this](TouchEvent& tap) {
        tap.stopPropagation();
        close();
    });

    Element& list = kSheet.list.in(*sheet);
    const std::span<const ExtrasEntry> entries = extrasEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Element* row = m_context.buildSymbol(kRow);
        row->setName(QStringLiteral("item") + QString::number(i));
        setRowIndex(*row, i);
        kRow.text.in(*row).setText(QString::fromUtf8(entries[i].text));
        row->listen(InputKind::TouchBegin, kRowPressed, [this](TouchEvent& t) { pressed(t, true); });
        row->listen(InputKind::TouchEnd, kRowReleased, [this](TouchEvent& t) { pressed(t, false); });
        row->listen(InputKind::Tap, kRowChosen, [this](TouchEvent& t) { chosen(t); });
        row->setPos(0, kRowPitch * static_cast<double>(i));
        list.addChild(row);
    }
    // Grows with the number of entries: six rows give 60 + 6 * 64 + 16 = 460.
    const double panelHeight = kListTop + kRowPitch * static_cast<double>(entries.size()) + kBelowRows;
    kSheet.ground.in(*sheet).setHeight(panelHeight);
    Element& panel = kSheet.panel.in(*sheet);
    // The list comes up from below the bottom edge while the screen dims behind it.
    panel.setY(height);
    above.addChild(sheet);
    // Ends with the panel's foot on the bottom edge: at height 960, a panel of 460 slides from 960
    // to 500.
    m_context.slide(panel, height - panelHeight, kSlideSeconds);
    // The shade starts out invisible, so that the fade to 1 darkens the screen gradually.
    shade.setOpacity(0);
    m_context.widgets().fades.start(&shade, 1, kFadeSeconds);
}

void ExtrasSheet::close() {
    // Makes closing twice harmless, which open() relies on when no sheet is up.
    if (!m_sheet)
        return;
    Element* sheet = m_sheet;
    m_sheet = nullptr;
    if (Element* parent = sheet->parentElement())
        parent->removeChild(sheet);
}

void ExtrasSheet::pressed(TouchEvent& touch, bool down) {
    // A cancelled touch takes the pressed look away, whichever of the two events brings it.
    kRow.down.in(*touch.currentTarget).setShown(down && !touch.cancelled);
}

void ExtrasSheet::chosen(TouchEvent& tap) {
    tap.stopPropagation();
    const std::span<const ExtrasEntry> entries = extrasEntries();
    const std::optional<std::size_t> entry = rowIndex(*tap.currentTarget, entries.size());
    // Without a valid index nothing is chosen and the sheet stays open.
    if (!entry)
        return;
    // Closes before choosing, because an entry may open another screen, which the sheet must not
    // cover. The entries are a constant table, so they outlive the sheet.
    close();
    entries[*entry].choose(m_context);
}
