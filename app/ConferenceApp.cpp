#include "ConferenceApp.h"

#include "BadgeNumber.h"
#include "ConferenceCalendar.h"
#include "CreditsScreen.h"
#include "FavoritesScreen.h"
#include "HeaderClock.h"
#include "MainMenuScreen.h"
#include "MapLoadingScreen.h"
#include "MapScreen.h"
#include "RestoreNotice.h"
#include "ScheduleScreen.h"
#include "Services.h"
#include "SessionDetailsScreen.h"
#include "SessionRows.h"
#include "SpeakerDetailsScreen.h"
#include "SpeakersScreen.h"
#include "SponsorsScreen.h"
#include "StartupScreen.h"
#include "StaticMapScreen.h"
#include "SurveyScreen.h"
#include "WidgetKit.h"
#include "display/Layouts.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "system/NetworkInfo.h"
#include "system/PreferencesStore.h"
#include "time/Clock.h"

#include <cmath>
#include <utility>

using platform::ElementKind;

namespace {

// The header belongs to the shell: built once, above every screen.
const platform::LayoutNeeds kHeaderNeeds{
    QStringLiteral("header"), true, {{"headerBand", ElementKind::Picture}, {"time_txt", ElementKind::Text}}};

} // namespace

const platform::LayoutNeeds StartupScreen::kNeeds{
    QStringLiteral("startup"),
    false,
    {{"loadingDialog", ElementKind::Group}, {"statusMsg_txt", ElementKind::Text}}};

ConferenceApp::ConferenceApp(platform::Services& services)
    : m_services(services)
    , m_scroller(m_scroll, services.clock, services.positionTweens)
    , m_database(services, m_data,
                 {[this] { checkForUpdates(); }, [this] { goMainMenu(); },
                  [this](const QString& text) { setLoadingStatus(text); }})
    , m_updater(services, m_database.sessionDBConn, m_database.speakerDBConn,
                {[this] { return checkNetwork(); }, [this](const QString& text) { setLoadingStatus(text); },
                 [this] { m_database.loadSpeakerData(); },
                 [this](std::function<void()> go) { m_database.changes().whenReady(std::move(go)); }})
    , m_search(services.activity, services.log,
               {services.folders.storagePath(QStringLiteral("search.db")),
                services.folders.storagePath(ConferenceDatabase::kSessionFile),
                services.folders.storagePath(ConferenceDatabase::kSpeakerFile)})
    , m_reminders(services.clock, services.notifier, m_data, services.settings.conferenceTimeZone,
                  services.log)
    , m_scheduleExport(services, services.settings.conferenceTimeZone) {
    m_database.onFavouriteChanged([this] { m_reminders.replan(); });
    m_updater.whenRecordChanged(
        [this](const DataUpdater::RecordChange& change) { m_search.recordChanged(change); });
    buildScreenTable();
}

ConferenceApp::~ConferenceApp() {
    QObject::disconnect(m_resized);
}

void ConferenceApp::buildScreenTable() {
    auto favorites = std::make_unique<FavoritesScreen>(*this);
    auto details = std::make_unique<SessionDetailsScreen>(*this);
    auto map = std::make_unique<MapScreen>(*this);
    auto survey = std::make_unique<SurveyScreen>(*this);
    m_favorites = favorites.get();
    m_details = details.get();
    m_mapScreen = map.get();
    m_survey = survey.get();
    m_screens.add({1, {}, {}, std::make_unique<StartupScreen>()});
    m_screens.add({2, "main", "main",
                   std::make_unique<MainMenuScreen>(
                       *this, [this] { attachKeyHandler(); }, [this] { return takeRestoreNotice(); })});
    m_screens.add({3, "about", "about", std::make_unique<CreditsScreen>(*this)});
    m_screens.add({4, "sponsors", "sponsors", std::make_unique<SponsorsScreen>(*this)});
    m_screens.add({5, "schedule", "schedule", std::make_unique<ScheduleScreen>(*this)});
    m_screens.add({6, "speakers", "speakers", std::make_unique<SpeakersScreen>(*this)});
    // The map's loading pause leaves the main menu's identifier in place, so Back there ends the app.
    m_screens.add({7, "map", {}, std::make_unique<MapLoadingScreen>(*this)});
    m_screens.add({8, "liveMap", "map", std::move(map)});
    m_screens.add({9, "details", "sessionDetails", std::move(details)});
    m_screens.add({10, "speakerBio", "speakerDetails", std::make_unique<SpeakerDetailsScreen>(*this)});
    m_screens.add({11, "favorites", "favorites", std::move(favorites)});
    m_screens.add({12, "staticMap", "staticmap", std::make_unique<StaticMapScreen>(*this)});
    m_screens.add({13, "survey", "survey", std::move(survey)});
}

std::vector<platform::LayoutNeeds> ConferenceApp::layoutNeeds() const {
    std::vector<platform::LayoutNeeds> needs{kHeaderNeeds, kSessionRowNeeds, SpeakersScreen::kRowNeeds,
                                             MapScreen::kEventMarker, MapScreen::kFoodMarker};
    for (const ScreenEntry& entry : m_screens.entries())
        needs.push_back(entry.unit->needs());
    for (platform::LayoutNeeds& skin : WidgetKit::skinNeeds())
        needs.push_back(std::move(skin));
    return needs;
}

void ConferenceApp::start() {
    m_data = ConferenceData();
    m_shared = SharedFields();
    m_shared.currentSession = &m_noSession;
    m_shared.currentSpeaker = &m_noSpeaker;
    m_database.loadIndex = 0;
    m_updater.updateIndex = 0;
    m_scroll = ScrollState();
    m_todayDate = m_services.clock.now();
    m_store = std::make_unique<platform::PreferencesStore>(m_services.folders.storageDir(),
                                                           QStringLiteral("attendeeID"));
    if (!m_store->opened())
        m_services.log(m_store->opened().problem());
    m_updateURL = m_services.settings.updateBaseUrl;
    initApp();
}

void ConferenceApp::initApp() {
    m_boldFont.bold = true;
    takePortraitSize();
    m_resized = QObject::connect(&m_services.stage, &platform::Stage::fullScreenSizeChanged,
                                 &m_services.stage, [this] { relayout(); });
    // The start-up screen, laid out for the size: the loading dialog stands centred.
    show(*m_screens.byNumber(1));

    platform::Element* header = m_services.layouts.create(kHeaderNeeds.layout, m_theAppWidth);
    m_services.stage.root().addChild(header);
    m_clockText = &platform::required<platform::TextField>(*header, kHeaderNeeds, QStringLiteral("time_txt"));

    updateDisplayTime();
    m_services.clock.startRepeating(1000, [this] { updateDisplayTime(); });
    m_updateTimeStamp = m_store->dateTime(QStringLiteral("updateTimeStamp"));
    m_shared.currentDay = closestConferenceDay(m_todayDate.date().dayOfWeek());
    m_database.moveDatabases();
}

void ConferenceApp::takePortraitSize() {
    const QSize full = m_services.stage.fullScreenSize();
    m_theAppWidth = std::min(full.width(), full.height());
    m_theAppHeight = std::max(full.width(), full.height());
    m_services.stage.setLayoutSize(QSize(static_cast<int>(m_theAppWidth), static_cast<int>(m_theAppHeight)));
}

void ConferenceApp::relayout() {
    const QSizeF from(m_theAppWidth, m_theAppHeight);
    takePortraitSize();
    const QSizeF to(m_theAppWidth, m_theAppHeight);
    if (to == from)
        return;
    // The header, the screen on show and what the screen put above it (the live map).
    platform::Layouts::readapt(m_services.stage.root(), from, to);
    if (m_onShow)
        m_onShow->unit->relayout(from);
}

void ConferenceApp::updateDisplayTime() {
    const QTime t = m_services.clock.now().time();
    m_clockText->setText(clockText(t.hour(), t.minute()));
    m_clockText->setBold(m_boldFont.bold);
}

bool ConferenceApp::checkNetwork() const {
    return hasActiveNetwork(m_services.network.interfaces());
}

void ConferenceApp::checkForUpdates() {
    if (m_database.restore().underWay())
        m_search.programmeReplaced();
    // A restored programme has none of the updates that the stored time stamp says were applied.
    if (m_database.restore().underWay() && m_store->contains(QStringLiteral("updateTimeStamp"))) {
        m_updateTimeStamp.reset();
        if (const platform::Done forgotten = m_store->remove(QStringLiteral("updateTimeStamp")); !forgotten)
            m_services.log(
                QStringLiteral("the update time stamp could not be forgotten: %1").arg(forgotten.problem()));
    }
    m_updater.checkForUpdates(m_updateURL, m_updateTimeStamp);
}

void ConferenceApp::setLoadingStatus(const QString& text) {
    this->text(QStringLiteral("statusMsg_txt")).setText(text);
}

void ConferenceApp::goMainMenu() {
    const QString key = QStringLiteral("attendeeID");
    const StoredBadgeNumber stored = readBadgeNumber(m_store->contains(key), m_store->number(key));
    if (!stored.problem.isEmpty())
        m_services.log(stored.problem);
    m_shared.attendeeID = stored.attendeeID;
    m_restoreNotice = restoreNotice(m_database.restore(), m_data);
    // Once the programme is in, so that the index takes nothing from the start.
    m_search.catchUp();
    showScreen(2);
    m_reminders.start(*m_store);
}

QString ConferenceApp::takeRestoreNotice() {
    QString notice = std::exchange(m_restoreNotice, QString());
    // Shown once: the restore is over once the attendee has seen it.
    if (!notice.isEmpty())
        m_database.restore().told();
    return notice;
}

void ConferenceApp::showScreen(const QString& label) {
    if (const ScreenEntry* entry = m_screens.byLabel(label))
        show(*entry);
    else
        m_services.log(QStringLiteral("no screen is labelled %1").arg(label));
}

void ConferenceApp::showScreen(int number) {
    if (const ScreenEntry* entry = m_screens.byNumber(number))
        show(*entry);
}

void ConferenceApp::show(const ScreenEntry& entry) {
    m_services.stage.setScreen(
        m_services.layouts.buildScreen(entry.unit->needs().layout, QSizeF(m_theAppWidth, m_theAppHeight)));
    m_onShow = &entry;
    // The identifier of the screen is current from the first step of its entry on.
    if (!entry.screenID.isEmpty())
        m_screenID = entry.screenID;
    entry.unit->enter();
}

platform::Element& ConferenceApp::screenRoot() {
    return *m_services.stage.screen();
}

const platform::LayoutNeeds& ConferenceApp::screenNeeds() const {
    return m_onShow->unit->needs();
}

void ConferenceApp::giveFocus(platform::Element& element) {
    m_services.stage.setFocus(&element);
}

void ConferenceApp::clearFocus() {
    m_services.stage.clearFocus();
}

void ConferenceApp::attachKeyHandler() {
    m_services.stage.setKeyListener(QStringLiteral("onKeyEvent"),
                                    [this](platform::KeyEvent& e) { onKeyEvent(e); });
}

void ConferenceApp::onKeyEvent(platform::KeyEvent& event) {
    if (!event.isBack())
        return;
    event.consume();
    handleBackKey();
}

void ConferenceApp::handleBackKey() {
    if (m_screenID == QLatin1String("main")) {
        m_services.exitApp();
        return;
    }
    if (const ScreenEntry* entry = m_screens.byScreenId(m_screenID))
        entry->unit->exit();
}

QJsonValue ConferenceApp::screenId() const {
    return m_screenID.isNull() ? QJsonValue() : QJsonValue(m_screenID);
}

QJsonValue ConferenceApp::screenLabel() const {
    return !m_onShow || m_onShow->label.isEmpty() ? QJsonValue() : QJsonValue(m_onShow->label);
}
