#pragma once

#include "ConferenceData.h"
#include "ConferenceDatabase.h"
#include "DataUpdater.h"
#include "KineticScroller.h"
#include "MyScheduleExport.h"
#include "Reminders.h"
#include "ScreenContext.h"
#include "ScreenTable.h"
#include "ScrollState.h"
#include "SearchIndex.h"
#include "SharedFields.h"
#include "display/TextFormat.h"
#include "driver/AppIntrospection.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class PreferencesStore;
class TextField;
struct KeyEvent;
struct Services;
} // namespace platform

class FavoritesScreen;
class MapScreen;
class SessionDetailsScreen;
class SurveyScreen;

// The root of the app: it owns every screen (one on show at a time), the programme in memory,
// the databases, the store, the header clock and the fields that screens pass to each other.
// Each screen's own operations live in that screen's unit, which reaches this state through
// the ScreenContext the controller implements.
class ConferenceApp : public ScreenContext, public platform::AppIntrospection {
public:
    explicit ConferenceApp(platform::Services& services);
    ~ConferenceApp() override;

    // Every layout element that the app and its screens look up, to check against the package's
    // layouts before the app starts.
    std::vector<platform::LayoutNeeds> layoutNeeds() const;

    // The start-up entry, then initApp: runs once, on the start-up screen.
    void start();

    void showScreen(const QString& label) override;
    void showScreen(int number);
    void goMainMenu();
    bool checkNetwork() const override;
    void setLoadingStatus(const QString& text);
    // Attaches the top-level key handler; attaching again replaces it.
    void attachKeyHandler();

    const QString& screenID() const { return m_screenID; }

    // What the screens reach.
    platform::Services& services() override { return m_services; }
    ConferenceData& data() override { return m_data; }
    ConferenceDatabase& database() override { return m_database; }
    SearchIndex& searchIndex() override { return m_search; }
    SharedFields& shared() override { return m_shared; }
    platform::PreferencesStore& store() override { return *m_store; }
    // The reminders of starred sessions, running from the main menu's first showing on.
    Reminders& reminders() { return m_reminders; }
    // "Export my schedule", with the reminders' lead time as each event's alarm: the file's path,
    // or why it could not be written.
    platform::Outcome<QString> exportMySchedule() {
        return m_scheduleExport.exportSchedule(m_data, m_reminders.leadMinutes());
    }
    ScrollState& scroll() override { return m_scroll; }
    KineticScroller& scroller() override { return m_scroller; }
    double width() const override { return m_theAppWidth; }
    double height() const override { return m_theAppHeight; }
    void giveFocus(platform::Element& element) override;
    void clearFocus() override;
    platform::Element& screenRoot() override;
    const platform::LayoutNeeds& screenNeeds() const override;

    // What the scripted driver reads.
    QJsonValue screenId() const override;
    QJsonValue screenLabel() const override;
    QJsonObject state() const override;

private:
    void initApp();
    void buildScreenTable();
    void checkForUpdates();
    // The notice of a restored programme, for the main menu's first showing; empty after.
    QString takeRestoreNotice();
    void updateDisplayTime();
    void onKeyEvent(platform::KeyEvent& event);
    void handleBackKey();
    void show(const ScreenEntry& entry);
    // The device's size changed: the portrait size is taken again and everything on show is
    // laid out for it.
    void relayout();
    void takePortraitSize();

    platform::Services& m_services;
    QString m_screenID;
    double m_theAppWidth = 0;
    double m_theAppHeight = 0;
    QDateTime m_todayDate;
    std::optional<QDateTime> m_updateTimeStamp;
    QString m_updateURL;
    platform::TextFormat m_boldFont;
    SharedFields m_shared;
    ScrollState m_scroll;
    KineticScroller m_scroller;

    ConferenceData m_data;
    std::unique_ptr<platform::PreferencesStore> m_store;
    ConferenceDatabase m_database;
    DataUpdater m_updater;
    SearchIndex m_search;
    Reminders m_reminders;
    MyScheduleExport m_scheduleExport;

    ScreenTable m_screens;
    const ScreenEntry* m_onShow = nullptr;
    // The screens whose own fields the driver's state shows.
    const FavoritesScreen* m_favorites = nullptr;
    const SessionDetailsScreen* m_details = nullptr;
    const MapScreen* m_mapScreen = nullptr;
    const SurveyScreen* m_survey = nullptr;
    platform::TextField* m_clockText = nullptr;
    QMetaObject::Connection m_resized;
    SessionVO m_noSession;
    SpeakerVO m_noSpeaker;
    QString m_restoreNotice;
};
