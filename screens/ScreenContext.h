#pragma once

#include "ConferenceData.h"
#include "ScreenTable.h"
#include "ScrollTable.h"
#include "SharedFields.h"
#include "WidgetKit.h"
#include "display/NamedElements.h"
#include "input/TouchEvent.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <utility>

struct MapPlace;
class SearchRecords;
class ChangeRecords;
class SearchRequest;

namespace platform {
class HttpRequest;
class Stage;
class StreetMap;
struct Settings;
struct SqlError;
} // namespace platform

// What the screens do through the controller that owns them: show another screen, open a
// session or a speaker, star a session, keep a list's place, take the attendee's badge
// number, scroll their content, and use the device (its settings, slides, timers, requests,
// the map). The state behind it (the programme, the fields that pass between screens, the
// scroll state, the databases and the store) is the controller's: a screen reads it and
// changes it only through these operations. The controller stands above the screens and
// implements it.
class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    // The screen on show and the way to the others.

    // Replaces the screen on show with a fresh tree of the screen's layout and runs its entry.
    virtual void showScreen(ScreenId screen) = 0;
    // Ends the app (Back on the main menu).
    virtual void endApp() = 0;
    // Attaches the app's Back key handler to the top level, for the rest of the run; attaching
    // again replaces it.
    virtual void attachKeyHandler() = 0;
    virtual platform::Element& screenRoot() = 0;
    virtual const platform::LayoutNeeds& screenNeeds() const = 0;
    // A declared element of the screen on show; looking up an element of another layout stops
    // the app at once, so that tests catch it.
    template <typename T> T& element(const platform::Needed<T>& needed) {
        checkOnShow(needed.layout());
        return needed.in(screenRoot());
    }
    // The showing on show (Stage::isOnShow), the screen's ground.
    virtual const platform::Stage& stage() const = 0;
    // The portrait screen size (theAppWidth, theAppHeight).
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual void giveFocus(platform::Element& element) = 0;
    virtual void clearFocus() = 0;
    // Listeners of every touch of a kind on the screen, wherever it lands, keyed by handler name.
    // They stay until detached, whatever screen is shown.
    virtual void listenAnywhere(platform::InputKind kind, const QString& key,
                                platform::TouchHandler handler) = 0;
    virtual void unlistenAnywhere(platform::InputKind kind, const QString& key) = 0;

    // The programme, and what passes between the screens.

    virtual const ConferenceData& programme() const = 0;
    virtual const SharedFields& shared() const = 0;
    // The session and the speaker last opened (records of the programme's lists).
    virtual const SessionVO& currentSession() const = 0;
    virtual const SpeakerVO& currentSpeaker() const = 0;
    virtual void setCurrentDay(int day) = 0;
    // Where the next list screen places its list (savedScrollY).
    virtual void keepListPosition(double y) = 0;
    // The session at `index` of the day list of `day` becomes the current one (a tap on its row).
    virtual void selectSession(int day, std::size_t index) = 0;
    // Shows the current session on the session details, which go back to `wayBack`.
    virtual void openSession(ScreenId wayBack) = 0;
    // Shows the screen the session details were opened from.
    virtual void leaveSession() = 0;
    // Shows the speaker at `index` of the speaker list on the speaker's page, which goes back to
    // `wayBack`.
    virtual void openSpeaker(std::size_t index, ScreenId wayBack) = 0;
    // Shows the screen the speaker's page was opened from.
    virtual void leaveSpeaker() = 0;
    // Shows a screen of the extras (from the extras sheet, or the maps' List button): Back from
    // it comes back to the screen on show now, as it stands, its day and the place its content
    // was scrolled to included. Opening one that such a way already passes through goes back to
    // that way's start, so that Back never leads round in circles.
    virtual void openExtra(ScreenId screen) = 0;
    // Back from a screen opened so: the screen it was opened from, entered afresh and given its
    // place again; the main menu for a screen that was not opened so.
    virtual void returnFromExtra() = 0;
    // The place the next map shows (a row of the restaurant list): the live map centred on it
    // with its balloon open, the static map with its pin marked; null for the venue's plain view.
    // The map that shows it takes it, so it is shown once.
    virtual void setPlaceOnMap(const MapPlace* place) = 0;
    virtual const MapPlace* takePlaceOnMap() = 0;
    // Flips the star of the current session at once and saves it; exactly one of `saved` and
    // `failed` runs when the statement ends. Returns whether the session is now a favourite.
    virtual bool toggleFavorite(std::function<void()> saved,
                                std::function<void(const platform::SqlError&)> failed) = 0;
    // The survey service accepted the badge number: it is the attendee's from now on, and kept
    // in the store for the next runs.
    virtual void acceptAttendee(double number) = 0;
    // The number typed was not accepted, or could not be checked.
    virtual void refuseAttendee() = 0;
    // What the main menu tells once after the programme was restored; empty when nothing is to
    // be told, or it has been.
    virtual QString takeRestoreNotice() = 0;
    // Searches the programme for what was typed (see SearchIndex::find).
    virtual SearchRequest* search(const QString& typed) = 0;
    // The records that search hits stand for.
    virtual const SearchRecords& searchRecords() = 0;
    // The last searches, newest first, kept from run to run (see RecentSearches).
    virtual QStringList recentSearches() const = 0;
    virtual void keepRecentSearch(const QString& query) = 0;

    // What the updates changed, the reminders and my schedule in the calendar.

    // How the updates changed the programme. Opening a session (openSession) counts as seeing
    // its changes.
    virtual const ChangeRecords& changes() const = 0;
    // The changes screen has been seen: every change is seen from now on.
    virtual void changesSeen() = 0;
    // Shows a session that an update cancelled, as it last stood, on the session details, which
    // go back to `wayBack`.
    virtual void openCancelledSession(const SessionVO& lastKnown, ScreenId wayBack) = 0;
    // Whether the current session is one the programme no longer holds.
    virtual bool currentSessionCancelled() const = 0;
    // How many minutes before a starred session it is reminded of (0: never); a new choice is
    // kept in the store and planned by at once.
    virtual int reminderMinutes() const = 0;
    virtual void setReminderMinutes(int minutes) = 0;
    // "Export my schedule": the file written and handed to the desktop; a failure is one line
    // and a note on the screen.
    virtual void exportMySchedule() = 0;

    // The shared scroller, on the content on show (see KineticScroller).

    // Attaches it to the content under the screen's handler names (handlers + "MoveStart", ...).
    virtual void scroll(platform::Element& content, ScrollRow row, const QString& handlers) = 0;
    virtual void stopScrolling(platform::Element& content, const QString& handlers) = 0;
    virtual void setScrollBounds(ScrollRow row, const ScrollContent& content) = 0;
    // Runs on every move that takes the content beyond the touch's wiggle room; empty for none.
    virtual void onScrollDrag(std::function<void()> listener) = 0;
    // Whether the latest touch on scrolling content was a drag: a tap that ends one opens nothing.
    virtual bool listMoved() const = 0;

    // The device.

    virtual const platform::Settings& settings() const = 0;
    // True when a network interface named "WIFI" or "mobile" is active, read afresh.
    virtual bool checkNetwork() const = 0;
    // A fresh instance of a symbol, laid out for the screen width; not placed yet.
    virtual platform::Element* buildSymbol(const platform::LayoutNeeds& symbol) const = 0;
    virtual WidgetKit widgets() = 0;
    // Moves an element's y to `y` over `seconds`, easing out (a slide), and stops every slide,
    // glide and snap where it is.
    virtual void slide(platform::Element& element, double y, double seconds) = 0;
    virtual void stopSlides() = 0;
    // The device's clock (the virtual clock under the driver).
    virtual QDateTime now() const = 0;
    virtual platform::TimerId startOneShot(int delayMs, std::function<void()> callback) = 0;
    virtual void cancelTimer(platform::TimerId timer) = 0;
    // A form POST, its answer read up to `maxBytes` (see HttpClient).
    virtual platform::HttpRequest* postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields,
                                            qint64 maxBytes) = 0;
    virtual void openUri(const QString& uri, const QString& target) = 0;
    // The street map of the device's map service, not placed yet.
    virtual platform::StreetMap* newStreetMap() = 0;
    // Places the map above the screen, taking its gestures, until it is dropped.
    virtual void showStreetMap(platform::StreetMap* map) = 0;
    virtual void dropStreetMap(platform::StreetMap* map) = 0;

private:
    void checkOnShow(const platform::LayoutNeeds& layout) const;
};
