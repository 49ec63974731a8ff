#pragma once

#include "ConferenceData.h"
#include "ConferenceDatabase.h"
#include "DataUpdater.h"
#include "ScreenTable.h"
#include "display/Element.h"
#include "display/TextFormat.h"
#include "driver/AppIntrospection.h"
#include "scrolling/KineticScroller.h"
#include "scrolling/ScrollState.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

namespace platform {
class PreferencesStore;
class TextField;
struct KeyEvent;
struct Services;
} // namespace platform

// The root of the app: it owns every screen (one on show at a time), the programme in memory,
// the databases, the store, the header clock and the fields that screens pass to each other.
// Each screen's own operations live in that screen's unit, which reaches this state through it.
class ConferenceApp : public platform::AppIntrospection {
public:
    explicit ConferenceApp(platform::Services& services);
    ~ConferenceApp() override;

    // The start-up entry, then initApp: runs once, on the start-up screen.
    void start();

    void showScreen(const QString& label);
    void showScreen(int number);
    void goMainMenu();
    bool checkNetwork() const;
    void checkForUpdates();
    void setLoadingStatus(const QString& text);

    // The element tree of the screen on show, and a named element in it (nullptr when absent).
    platform::Element* screenRoot() const;
    platform::Element* element(const QString& name) const;
    void clearFocus();
    // Attaches the top-level key handler; attaching again replaces it.
    void attachKeyHandler();

    platform::Services& services;

    // Fields shared by the screens.
    QString screenID;
    double theAppWidth = 0;
    double theAppHeight = 0;
    QDateTime today_date;
    int currentDay = 0;
    unsigned dayCount = 3;
    double savedScrollY = 0;
    QString sessionDetailsReturn;
    double attendeeID = std::numeric_limits<double>::quiet_NaN();
    std::optional<QDateTime> updateTimeStamp;
    QString updateURL;
    platform::TextFormat boldFont;
    ScrollState scroll;
    KineticScroller scroller;
    // The day arrow on which the latest touch on an arrow began.
    QPointer<platform::Element> itemPress;
    double favDay = 0;
    unsigned favoriteCount = 0;
    std::vector<double> answers{-1, -1, -1, -1, -1};
    QString debugText;

    ConferenceData data;
    std::vector<SessionVO>* sessions = nullptr;
    SessionVO* currentSession = nullptr;
    SpeakerVO* currentSpeaker = nullptr;

    std::unique_ptr<platform::PreferencesStore> store;
    ConferenceDatabase database;
    DataUpdater updater;

    // What the scripted driver reads.
    QJsonValue screenId() const override;
    QJsonValue screenLabel() const override;
    QJsonObject state() const override;

private:
    void initApp();
    void buildScreenTable();
    void updateDisplayTime();
    void onKeyEvent(platform::KeyEvent& event);
    void handleBackKey();
    void show(const ScreenEntry& entry);

    ScreenTable m_screens;
    const ScreenEntry* m_onShow = nullptr;
    platform::TextField* m_clockText = nullptr;
    SessionVO m_noSession;
    SpeakerVO m_noSpeaker;
};
