#include "ConferenceApp.h"

#include "ConferenceCalendar.h"
#include "HeaderClock.h"
#include "MainMenuScreen.h"
#include "Screen.h"
#include "Services.h"
#include "StartupScreen.h"
#include "display/Element.h"
#include "display/Layouts.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "screens/FavoritesScreen.h"
#include "screens/ScheduleScreen.h"
#include "screens/SessionDetailsScreen.h"
#include "screens/SpeakerDetailsScreen.h"
#include "screens/SpeakersScreen.h"
#include "screens/StandInScreen.h"
#include "system/NetworkInfo.h"
#include "system/PreferencesStore.h"
#include "time/Clock.h"

#include <cmath>

using platform::Element;

ConferenceApp::ConferenceApp(platform::Services& services)
    : services(services)
    , scroller(scroll, services.clock, services.positionTweens)
    , database(services, data,
               {[this] { checkForUpdates(); }, [this] { goMainMenu(); },
                [this](const QString& text) { setLoadingStatus(text); }})
    , updater(services, database.sessionDBConn, database.speakerDBConn,
              {[this] { return checkNetwork(); }, [this](const QString& text) { setLoadingStatus(text); },
               [this] { database.loadSpeakerData(); }}) {
    buildScreenTable();
}

ConferenceApp::~ConferenceApp() = default;

void ConferenceApp::buildScreenTable() {
    auto standIn = [this](const QString& id, const QString& title) {
        return std::make_unique<StandInScreen>(*this, id, title);
    };
    m_screens.add({1, {}, "startup", {}, std::make_unique<StartupScreen>()});
    m_screens.add({2, "main", "main", "main", std::make_unique<MainMenuScreen>(*this)});
    m_screens.add({3, "about", "standIn", "about", standIn("about", "About")});
    m_screens.add({4, "sponsors", "standIn", "sponsors", standIn("sponsors", "Sponsors")});
    m_screens.add({5, "schedule", "schedule", "schedule", std::make_unique<ScheduleScreen>(*this)});
    m_screens.add({6, "speakers", "speakers", "speakers", std::make_unique<SpeakersScreen>(*this)});
    // The map's loading pause leaves the main menu's identifier in place, so Back there ends the app.
    m_screens.add({7, "map", "standIn", {}, standIn({}, "Venue Map")});
    m_screens.add({8, "liveMap", "standIn", "map", standIn("map", "Venue Map")});
    m_screens.add({9, "details", "details", "sessionDetails", std::make_unique<SessionDetailsScreen>(*this)});
    m_screens.add({10, "speakerBio", "speakerBio", "speakerDetails", std::make_unique<SpeakerDetailsScreen>(*this)});
    m_screens.add({11, "favorites", "favorites", "favorites", std::make_unique<FavoritesScreen>(*this)});
    m_screens.add({12, "staticMap", "standIn", "staticmap", standIn("staticmap", "Venue Map")});
    m_screens.add({13, "survey", "standIn", "survey", standIn("survey", "Survey")});
}

void ConferenceApp::start() {
    show(*m_screens.byNumber(1));
    data = ConferenceData();
    sessions = nullptr;
    currentSession = &m_noSession;
    currentSpeaker = &m_noSpeaker;
    currentDay = 0;
    dayCount = 3;
    database.loadIndex = 0;
    updater.updateIndex = 0;
    savedScrollY = 0;
    scroll = ScrollState();
    today_date = services.clock.now();
    store = std::make_unique<platform::PreferencesStore>(services.folders.storageDir(),
                                                         QStringLiteral("attendeeID"));
    if (!store->openProblem().isEmpty())
        services.log(store->openProblem());
    updateURL = services.settings.updateBaseUrl;
    initApp();
}

void ConferenceApp::initApp() {
    boldFont.bold = true;
    const QSize full = services.stage.fullScreenSize();
    theAppWidth = std::min(full.width(), full.height());
    theAppHeight = std::max(full.width(), full.height());
    services.stage.setLayoutSize(QSize(static_cast<int>(theAppWidth), static_cast<int>(theAppHeight)));

    // The header belongs to the shell: built once, above every screen.
    Element* header = services.layouts.create(QStringLiteral("header"));
    services.stage.root().addChild(header);
    if (Element* band = header->find(QStringLiteral("headerBand")))
        band->setWidth(theAppWidth);
    m_clockText = qobject_cast<platform::TextField*>(header->find(QStringLiteral("time_txt")));
    if (m_clockText)
        m_clockText->setX(theAppWidth - 105);
    if (Element* dialog = element(QStringLiteral("loadingDialog")))
        dialog->setX((theAppWidth - 480) / 2);

    updateDisplayTime();
    services.clock.startRepeating(1000, [this] { updateDisplayTime(); });
    updateTimeStamp = store->dateTime(QStringLiteral("updateTimeStamp"));
    currentDay = closestConferenceDay(today_date.date().dayOfWeek());
    database.moveDatabases();
}

void ConferenceApp::updateDisplayTime() {
    if (!m_clockText)
        return;
    const QTime t = services.clock.now().time();
    m_clockText->setText(clockText(t.hour(), t.minute()));
    m_clockText->setBold(boldFont.bold);
}

bool ConferenceApp::checkNetwork() const {
    return hasActiveNetwork(services.network.interfaces());
}

void ConferenceApp::checkForUpdates() {
    updater.checkForUpdates(updateURL, updateTimeStamp);
}

void ConferenceApp::setLoadingStatus(const QString& text) {
    if (auto* status = qobject_cast<platform::TextField*>(element(QStringLiteral("statusMsg_txt"))))
        status->setText(text);
}

void ConferenceApp::goMainMenu() {
    attendeeID =
        store->number(QStringLiteral("attendeeID")).value_or(std::numeric_limits<double>::quiet_NaN());
    showScreen(2);
}

void ConferenceApp::showScreen(const QString& label) {
    if (const ScreenEntry* entry = m_screens.byLabel(label))
        show(*entry);
    else
        services.log(QStringLiteral("no screen is labelled %1").arg(label));
}

void ConferenceApp::showScreen(int number) {
    if (const ScreenEntry* entry = m_screens.byNumber(number))
        show(*entry);
}

void ConferenceApp::show(const ScreenEntry& entry) {
    services.stage.setScreen(services.layouts.buildScreen(entry.layout));
    m_onShow = &entry;
    entry.unit->enter();
}

Element* ConferenceApp::screenRoot() const {
    return services.stage.screen();
}

Element* ConferenceApp::element(const QString& name) const {
    Element* root = screenRoot();
    return root ? root->find(name) : nullptr;
}

void ConferenceApp::clearFocus() {
    services.stage.clearFocus();
}

void ConferenceApp::attachKeyHandler() {
    services.stage.setKeyListener(QStringLiteral("onKeyEvent"),
                                  [this](platform::KeyEvent& e) { onKeyEvent(e); });
}

void ConferenceApp::onKeyEvent(platform::KeyEvent& event) {
    if (!event.isBack())
        return;
    event.consume();
    handleBackKey();
}

void ConferenceApp::handleBackKey() {
    if (screenID == QLatin1String("main")) {
        services.exitApp();
        return;
    }
    if (const ScreenEntry* entry = m_screens.byScreenId(screenID))
        entry->unit->exit();
}

QJsonValue ConferenceApp::screenId() const {
    return screenID.isNull() ? QJsonValue() : QJsonValue(screenID);
}

QJsonValue ConferenceApp::screenLabel() const {
    return !m_onShow || m_onShow->label.isEmpty() ? QJsonValue() : QJsonValue(m_onShow->label);
}
