#pragma once

#include "RowWindow.h"
#include "Screen.h"
#include "SearchIndex.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <vector>

class ScreenContext;
class TextInput;

// The search of the programme, opened from the extras sheet: a text input at the top, focused on
// entry, and what it finds below it, the sessions under the heading of their day, then the
// speakers, each row as the schedule or the speakers list draws it. Under 2 characters it shows a
// hint and, while nothing is typed, the last searches. A tap on a row opens the session or the
// speaker, and Back from there comes back to the same query, results and scroll position; Back
// from here returns to the screen the sheet was opened over.
class SearchScreen : public Screen {
public:
    explicit SearchScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitSearch(); }
    // The query and its results in display order (search); null while not on show.
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

private:
    // One row of the results: a heading (of a day, or of the speakers), a session (its day and
    // its position in the day list) or a speaker (its position in the speaker list).
    struct Item {
        enum class Kind { DayHeading, SpeakersHeading, Session, Speaker };
        Kind kind;
        int day = -1;
        std::size_t index = 0;
        double top = 0; // in the list
    };

    void initSearch();
    void queryEdited();
    void searchFor(const QString& typed);
    void showResults(const SearchResults& results);
    void displayResults();
    void displayRecentSearches();
    // The hint, the text for no results and the recent searches, as the query stands.
    void displayHelp();
    platform::Element* buildItem(std::size_t position);
    void resultSelect(platform::TouchEvent& tap);
    void recentSelect(platform::TouchEvent& tap);
    void goResult(const Item& item);
    void removeSearchLO();
    void exitSearch();

    ScreenContext& m_context;
    TextInput* m_searchTextInput = nullptr;
    // What is typed, and the results on show for it.
    QString m_query;
    std::vector<Item> m_items;
    // Whether the results have come for the query typed.
    bool m_answered = false;
    QPointer<SearchRequest> m_pending;
    // The search was left for another screen, not by its Back: the next entry (Back from there)
    // shows the query and results again, the list where it was when a result was opened.
    bool m_kept = false;
    double m_listY = 0;
    RowWindow m_rows{100};
};
