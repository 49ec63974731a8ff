#pragma once

#include "ConferenceData.h"
#include "ConferenceDatabase.h"
#include "ExtrasSheet.h"
#include "KineticScroller.h"
#include "LongTexts.h"
#include "MyScheduleExport.h"
#include "NoticeBar.h"
#include "Reminders.h"
#include "Screen.h"
#include "ScreenContext.h"
#include "ScreenTable.h"
#include "ScrollState.h"
#include "SearchIndex.h"
#include "SharedFields.h"
#include "display/TextFormat.h"
#include "driver/AppIntrospection.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AttendeeStore;
class RecentSearches;
class SearchRecords;
class Startup;

namespace platform {
class Picture;
class TextField;
struct KeyEvent;
struct Services;
} // namespace platform

// The root of the app: it owns every screen (one on show at a time), the programme in memory,
// the databases, the store, the header clock and the fields that screens pass to each other.
// Each screen's own operations live in that screen's unit, which asks this controller for what
// it does through the ScreenContext it implements; the start is Startup's.
class ConferenceApp : public ScreenContext, public platform::AppIntrospection {
public:
    explicit ConferenceApp(platform::Services& services);
    ~ConferenceApp() override;

    // Every layout element that the app and its screens look up, to check against the package's
    // layouts before the app starts.
    std::vector<platform::LayoutNeeds> layoutNeeds() const;

    // The start-up entry, then initApp: runs once, on the start-up screen, and goes on with the
    // start of the programme (Startup) to the main menu.
    void start();

    // The screen on show; none before the start.
    std::optional<ScreenId> onShow() const { return m_onShow; }

    // What the screens ask (see ScreenContext).
    void showScreen(ScreenId screen) override;
    void endApp() override;
    void attachKeyHandler() override;
    platform::Element& screenRoot() override;
    const platform::LayoutNeeds& screenNeeds() const override;
    const platform::Stage& stage() const override;
    double width() const override { return m_theAppWidth; }
    double height() const override { return m_theAppHeight; }
    void giveFocus(platform::Element& element) override;
    void clearFocus() override;
    void listenAnywhere(platform::InputKind kind, const QString& key,
                        platform::TouchHandler handler) override;
    void unlistenAnywhere(platform::InputKind kind, const QString& key) override;

    const ConferenceData& programme() const override { return m_data; }
    const SharedFields& shared() const override { return m_shared; }
    const SessionVO& currentSession() const override { return *m_currentSession; }
    const SpeakerVO& currentSpeaker() const override { return *m_currentSpeaker; }
    void setCurrentDay(int day) override { m_shared.currentDay = day; }
    void keepListPosition(double y) override { m_shared.savedScrollY = y; }
    void selectSession(int day, std::size_t index) override;
    void openSession(ScreenId wayBack) override;
    void leaveSession() override;
    void openSpeaker(std::size_t index, ScreenId wayBack) override;
    void leaveSpeaker() override;
    void openExtra(ScreenId screen) override;
    void returnFromExtra() override;
    void setPlaceOnMap(const MapPlace* place) override { m_placeOnMap = place; }
    const MapPlace* takePlaceOnMap() override { return std::exchange(m_placeOnMap, nullptr); }
    bool toggleFavorite(std::function<void()> saved,
                        std::function<void(const platform::SqlError&)> failed) override;
    void acceptAttendee(double number) override;
    void refuseAttendee() override;
    QString takeRestoreNotice() override;
    SearchRequest* search(const QString& typed) override;
    const SearchRecords& searchRecords() override;
    QStringList recentSearches() const override;
    void keepRecentSearch(const QString& query) override;
    const ChangeRecords& changes() const override { return m_database.changes(); }
    void changesSeen() override;
    void openCancelledSession(const SessionVO& lastKnown, ScreenId wayBack) override;
    bool currentSessionCancelled() const override { return m_currentSession == &m_cancelledSession; }
    int reminderMinutes() const override { return m_reminders.leadMinutes(); }
    void setReminderMinutes(int minutes) override;
    void exportMySchedule() override;

    void scroll(platform::Element& content, ScrollRow row, const QString& handlers) override;
    void stopScrolling(platform::Element& content, const QString& handlers) override;
    void setScrollBounds(ScrollRow row, const ScrollContent& content) override;
    void onScrollDrag(std::function<void()> listener) override;
    bool listMoved() const override { return m_scroll.listMoved; }

    const platform::Settings& settings() const override;
    bool checkNetwork() const override;
    platform::Element* buildSymbol(const platform::LayoutNeeds& symbol) const override;
    WidgetKit widgets() override;
    void slide(platform::Element& element, double y, double seconds) override;
    void stopSlides() override;
    QDateTime now() const override;
    platform::TimerId startOneShot(int delayMs, std::function<void()> callback) override;
    void cancelTimer(platform::TimerId timer) override;
    platform::HttpRequest* postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields,
                                    qint64 maxBytes) override;
    void openUri(const QString& uri, const QString& target) override;
    platform::StreetMap* newStreetMap() override;
    void showStreetMap(platform::StreetMap* map) override;
    void dropStreetMap(platform::StreetMap* map) override;

    // What the scripted driver reads.
    QJsonValue screenId() const override;
    QJsonValue screenLabel() const override;
    QJsonObject state() const override;

private:
    void initApp();
    void setLoadingStatus(const QString& text);
    void goMainMenu();
    // The attendee acted on a reminder: its session, over whatever is on show, going back there.
    void openRemindedSession(std::uint32_t sessionID);
    void updateDisplayTime();
    void onKeyEvent(platform::KeyEvent& event);
    void handleBackKey();
    // The extras sheet opens over every screen but the start-up screen and the map's loading
    // pause, from the header's button and the Menu key.
    bool offersExtras() const;
    void showExtrasButton();
    void toggleExtras();
    Screen& unit(ScreenId screen) const { return *m_units[static_cast<std::size_t>(screen)]; }
    // The device's size changed: the portrait size is taken again and everything on show is
    // laid out for it.
    void relayout();
    void takePortraitSize();

    platform::Services& m_services;
    double m_theAppWidth = 0;
    double m_theAppHeight = 0;
    QDateTime m_todayDate;
    platform::TextFormat m_boldFont;
    SharedFields m_shared;
    SessionVO m_noSession;
    SpeakerVO m_noSpeaker;
    // A session that the programme no longer holds, as it last stood, while it is the current one.
    SessionVO m_cancelledSession;
    // Records in the programme's lists, never copies.
    SessionVO* m_currentSession = &m_noSession;
    SpeakerVO* m_currentSpeaker = &m_noSpeaker;
    // The screen that the session details go back to; none until a list opens a session.
    std::optional<ScreenId> m_sessionDetailsReturn;
    // The screen that a speaker's page goes back to.
    ScreenId m_speakerBioReturn = ScreenId::Speakers;
    // The ways back from the screens opened from the extras sheet, the latest last: each the
    // screen it leads to, as it stood, and the fields it was built from.
    struct ExtraReturn {
        ScreenId from;
        ScreenId opened;
        QJsonObject place;
        std::optional<double> scrolledTo;
        int currentDay;
        double savedScrollY;
        SessionVO* currentSession;
        SpeakerVO* currentSpeaker;
        std::optional<ScreenId> sessionDetailsReturn;
        ScreenId speakerBioReturn;
    };
    std::vector<ExtraReturn> m_extraReturns;
    const MapPlace* m_placeOnMap = nullptr;
    ScrollState m_scroll;
    KineticScroller m_scroller;

    ConferenceData m_data;
    ConferenceDatabase m_database;
    SearchIndex m_search;
    // Made at the first search, once the programme is loaded.
    std::unique_ptr<SearchRecords> m_searchRecords;
    LongTexts m_longTexts;
    Reminders m_reminders;
    MyScheduleExport m_scheduleExport;
    NoticeBar m_noticeBar;
    std::unique_ptr<AttendeeStore> m_store;
    std::unique_ptr<RecentSearches> m_recentSearches;
    std::unique_ptr<Startup> m_startup;

    std::array<std::unique_ptr<Screen>, kScreenCount> m_units;
    std::optional<ScreenId> m_onShow;
    // The screen whose identifier is current: the Back key runs its exit.
    std::optional<ScreenId> m_identified;
    platform::TextField* m_clockText = nullptr;
    platform::Picture* m_extrasButton = nullptr;
    ExtrasSheet m_extras{*this};
    // The street map that a screen placed above itself, while it is there.
    QPointer<platform::StreetMap> m_streetMap;
    // The street map last taken away, until its deletion, which waits for the event in progress.
    QPointer<platform::StreetMap> m_droppedMap;
    QMetaObject::Connection m_resized;
};
