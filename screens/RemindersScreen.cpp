/*
 * Builds one row for each entry of reminder_lead::choices and marks the one that equals the
 * context's reminderMinutes. The position in that list ties the steps together: row i is child i
 * of the options element and also carries i as its row index, so displayChoice finds a row by its
 * place and optionSelect turns a tap back into minutes. The choice is held by the context and not
 * here; a tap sets it there, and displayChoice reads it back.
 */
#include "RemindersScreen.h"

#include "ReminderSchedule.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct RemindersLayout : platform::LayoutNeeds {
    RemindersLayout()
        : LayoutNeeds{QStringLiteral("reminders")} {}
    Needed<Element> options{*this, "reminderOptions"};
};
const RemindersLayout kLayout;

struct OptionLayout : platform::LayoutNeeds {
    OptionLayout()
        : LayoutNeeds{QStringLiteral("reminderOptionItem"), true} {}
    Needed<TextField> text{*this, "reminderOption_txt"};
    Needed<Picture> off{*this, "reminderOptionOff"};
    Needed<Picture> on{*this, "reminderOptionOn"};
};
const OptionLayout kOption;

constexpr double kOptionPitch = 64;
const QString kOptionSelect = QStringLiteral("reminderOptionSelect");

// The value kOff reads "Off"; 15 reads "15 minutes".
QString choiceText(int minutes) {
    return minutes == reminder_lead::kOff ? QStringLiteral("Off") : QStringLiteral("%1 minutes").arg(minutes);
}

} // namespace

const platform::LayoutNeeds& RemindersScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> RemindersScreen::symbols() const {
    return {&kOption};
}

void RemindersScreen::initRemindersScreen() {
    Element& options = m_context.element(kLayout.options);
    const QList<int>& choices = reminder_lead::choices();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        Element* option = m_context.buildSymbol(kOption);
        option->setName(QStringLiteral("reminderOption") + QString::number(i));
        setRowIndex(*option, static_cast<std::size_t>(i));
        kOption.text.in(*option).setText(choiceText(choices.at(i)));
        option->setPos(0, kOptionPitch * static_cast<double>(i));
        option->listen(InputKind::Tap, kOptionSelect, [this](TouchEvent& t) { optionSelect(t); });
        // Adding the rows in the order of the choices makes child i the row of choice i.
        // displayChoice relies on this and would mark the wrong row if other children stood before
        // them.
        options.addChild(option);
    }
    displayChoice();
    m_context.clearFocus();
}

void RemindersScreen::displayChoice() {
    const QList<int>& choices = reminder_lead::choices();
    Element& options = m_context.element(kLayout.options);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        Element& option = *options.children().at(static_cast<std::size_t>(i));
        // Both pictures are set on every row, so the earlier mark goes away without anyone
        // remembering which row had it.
        const bool chosen = choices.at(i) == m_context.reminderMinutes();
        kOption.on.in(option).setShown(chosen);
        kOption.off.in(option).setShown(!chosen);
    }
}

void RemindersScreen::optionSelect(TouchEvent& tap) {
    tap.stopPropagation();
    const QList<int>& choices = reminder_lead::choices();
    const std::optional<std::size_t> i =
        rowIndex(*tap.currentTarget, static_cast<std::size_t>(choices.size()));
    if (!i)
        return;
    m_context.setReminderMinutes(choices.at(static_cast<qsizetype>(*i)));
    displayChoice();
}

void RemindersScreen::exitRemindersScreen() {
    // The listeners come off before returnFromExtra, while the options still belong to the screen
    // on show and can be looked up.
    for (Element* option : m_context.element(kLayout.options).children())
        option->unlisten(InputKind::Tap, kOptionSelect);
    m_context.returnFromExtra();
}
