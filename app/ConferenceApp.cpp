/*
 * Runs the app's shell: it builds the screens, switches between them and carries out what they ask
 * for. start() creates the stores and Startup, initApp() sets up the stage, and Startup calls back
 * into goMainMenu() once the programme is ready. From then on showScreen() is the one way to
 * another screen. Screens hand data on through fields set just before the switch, such as the
 * current session and the screen to go back to, so the select and open methods must set these
 * first and show the screen last.
 */
#include "ConferenceApp.h"

#include "AttendeeStore.h"
#include "ConferenceCalendar.h"
#include "HeaderClock.h"
#include "LoadingDialog.h"
#include "RecentSearches.h"
#include "SearchRecords.h"
#include "Services.h"
#include "Startup.h"
#include "WidgetKit.h"
#include "display/Layouts.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/StreetMap.h"
#include "display/TextField.h"
#include "net/HttpClient.h"
#include "system/NetworkInfo.h"
#include "system/UriOpener.h"
#include "time/Clock.h"
#include "time/Tweens.h"

#include <algorithm>

namespace {

// The header belongs to the shell: built once, above every screen.
struct HeaderLayout : platform::LayoutNeeds {
    HeaderLayout()
        : LayoutNeeds{QStringLiteral("header"), true} {}
    platform::Needed<platform::Picture> band{*this, "headerBand"};
    platform::Needed<platform::Picture> extras{*this, "extrasButton"};
    platform::Needed<platform::TextField> time{*this, "time_txt"};
};
// layoutNeeds() declares the header through this same object that initApp() uses to look its
// elements up, so the two cannot drift apart.
const HeaderLayout kHeader;

const QString kOnKeyEvent = QStringLiteral("onKeyEvent");
const QString kExtrasPressed = QStringLiteral("extrasPressed");
const QString kExtrasReleased = QStringLiteral("extrasReleased");
const QString kExtrasTapped = QStringLiteral("showExtras");
constexpr int kClockPeriodMs = 1000;

} // namespace

// The scroller and the reminders are given m_scroll and m_data, which the class therefore declares
// before them: members are initialised in the order of declaration, not in the order of this list.
ConferenceApp::ConferenceApp(platform::Services& services)
    : m_services(services)
    , m_scroller(m_scroll, services.clock, services.positionTweens)
    , m_database(services.activity, services.log)
    , m_search(services.activity, services.log,
               {services.folders.storagePath(QStringLiteral("search.db")),
                services.folders.storagePath(ConferenceDatabase::kSessionFile),
                services.folders.storagePath(ConferenceDatabase::kSpeakerFile)})
    , m_longTexts(services.folders.storagePath(ConferenceDatabase::kSessionFile),
                  services.folders.storagePath(ConferenceDatabase::kSpeakerFile), services.log)
    , m_reminders(services.clock, services.notifier, m_data, services.settings.conferenceTimeZone,
                  services.log)
    , m_scheduleExport(services, services.settings.conferenceTimeZone)
    , m_noticeBar(services, [this](std::uint32_t sessionID) { openRemindedSession(sessionID); }) {
    // The plan depends on which sessions are starred, so a changed star has it made again.
    m_database.onFavouriteChanged([this] { m_reminders.replan(); });
    m_reminders.onOpenSession([this](std::uint32_t sessionID) { openRemindedSession(sessionID); });
    // A reminder that the system did not deliver is shown inside the app instead.
    m_reminders.onUndelivered([this](const platform::Notification& notification) {
        m_noticeBar.show(notification, m_theAppWidth, m_theAppHeight);
    });
    // The units are made last, when every member they could reach through *this is initialised.
    // Each lands at the index of its ScreenId, which is how unit() finds it again.
    for (const ScreenRow& row : screenTable())
        m_units[static_cast<std::size_t>(row.id)] = row.make(*this);
}

// m_droppedMap is a QPointer, so it is null once the map has been deleted elsewhere, and deleting
// null does nothing.
ConferenceApp::~ConferenceApp() {
    // The connection's context object is the stage, not this app, so it has to be cut by hand;
    // otherwise a later resize would call relayout() on a destroyed object.
    QObject::disconnect(m_resized);
    // A map dropped in the last event is deleted while the clock that its timers run on is there.
    delete m_droppedMap.data();
}

std::vector<platform::LayoutNeeds> ConferenceApp::layoutNeeds() const {
    std::vector<const platform::LayoutNeeds*> all{&kHeader, &NoticeBar::needs()};
    for (const platform::LayoutNeeds* symbol : ExtrasSheet::symbols())
        all.push_back(symbol);
    for (const std::unique_ptr<Screen>& screen : m_units) {
        all.push_back(&screen->needs());
        for (const platform::LayoutNeeds* symbol : screen->symbols())
            all.push_back(symbol);
    }
    // Screens that share a layout or a symbol declare it once between them.
    std::vector<platform::LayoutNeeds> needs;
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Only the entries before this one are searched, and by address: A, B, A gives A, B. The
        // first mention keeps its place, and two separate objects with equal contents both stay.
        if (std::find(all.begin(), it, *it) == it)
            needs.push_back(**it);
    }
    for (platform::LayoutNeeds& skin : WidgetKit::skinNeeds())
        needs.push_back(std::move(skin));
    return needs;
}

void ConferenceApp::start() {
    m_todayDate = m_services.clock.now();
    m_store = std::make_unique<AttendeeStore>(m_services.folders.storageDir(), m_services.log);
    m_recentSearches = std::make_unique<RecentSearches>(m_services.folders.storageDir(), m_services.log);
    // Startup is handed *m_store, so the store has to exist by now. The three callbacks are all
    // that it gets of the shell: the network check, the status text and the way to the main menu.
    m_startup = std::make_unique<Startup>(
        m_services, m_data, m_database, m_search, *m_store,
        Startup::Shell{[this] { return checkNetwork(); },
                       [this](const QString& text) { setLoadingStatus(text); }, [this] { goMainMenu(); }});
    initApp();
}

void ConferenceApp::initApp() {
    m_boldFont.bold = true;
    // The size comes before the first screen, because showScreen() builds the layout from it.
    takePortraitSize();
    m_resized = QObject::connect(&m_services.stage, &platform::Stage::fullScreenSizeChanged,
                                 &m_services.stage, [this] { relayout(); });
    // The start-up screen, laid out for the size: the loading dialog stands centred.
    showScreen(ScreenId::Startup);

    platform::Element* header = m_services.layouts.create(kHeader.layout, m_theAppWidth);
    m_services.stage.root().addChild(header);
    // Kept for updateDisplayTime(), which uses the pointer unchecked and so must not run before
    // this point.
    m_clockText = &kHeader.time.in(*header);
    m_extrasButton = &kHeader.extras.in(*header);
    // Look 2 is the pressed button and look 1 the released one.
    m_extrasButton->listen(platform::InputKind::TouchBegin, kExtrasPressed,
                           [this](platform::TouchEvent&) { m_extrasButton->setLook(2); });
    m_extrasButton->listen(platform::InputKind::TouchEnd, kExtrasReleased,
                           [this](platform::TouchEvent&) { m_extrasButton->setLook(1); });
    m_extrasButton->listen(platform::InputKind::Tap, kExtrasTapped, [this](platform::TouchEvent& tap) {
        // The tap ends here even when the sheet is not offered, so it does not travel on to
        // listeners further up.
        tap.stopPropagation();
        if (offersExtras())
            toggleExtras();
    });
    // showScreen() already made this call for the start-up screen, but before m_extrasButton was
    // set.
    showExtrasButton();

    // Set once by hand, as the repeating timer first fires after a whole period.
    updateDisplayTime();
    m_services.clock.startRepeating(kClockPeriodMs, [this] { updateDisplayTime(); });
    // Qt counts the days of the week from 1 for Monday to 7 for Sunday. The day has to be set
    // before the run below, which goes on to screens that read it.
    m_shared.currentDay = closestConferenceDay(m_todayDate.date().dayOfWeek());
    m_startup->run();
}

// The shorter side is taken as the width whichever way the device is held: 1920 by 1080 and 1080
// by 1920 both give a width of 1080 and a height of 1920.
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
    // Merely turning the device ends here, since the portrait size stays the same.
    if (to == from)
        return;
    // The header, the screen on show and what the screen put above it (the live map).
    platform::Layouts::readapt(m_services.stage.root(), from, to);
    // The unit is told the old size; the new one it can read from width() and height(), which
    // takePortraitSize() has already updated.
    if (m_onShow)
        unit(*m_onShow).relayout(from);
    m_noticeBar.place(m_theAppHeight);
}

void ConferenceApp::updateDisplayTime() {
    const QTime t = m_services.clock.now().time();
    m_clockText->setText(clockText(t.hour(), t.minute()));
    m_clockText->setBold(m_boldFont.bold);
}

void ConferenceApp::setLoadingStatus(const QString& text) {
    element(loadingLayout().status).setText(text);
}

void ConferenceApp::goMainMenu() {
    // Read before the main menu is built, so that its entry already finds the number, or NaN when
    // none is stored.
    m_shared.attendeeID = m_store->badgeNumber();
    showScreen(ScreenId::Main);
    // Reminders start after the switch, because openRemindedSession() ignores a session while the
    // start-up screen is on show. The callback is how a new lead time reaches the store.
    m_reminders.start(m_store->reminderMinutes(),
                      [this](int minutes) { return m_store->storeReminderMinutes(minutes); });
}

QString ConferenceApp::takeRestoreNotice() {
    return m_startup->takeRestoreNotice();
}

SearchRequest* ConferenceApp::search(const QString& typed) {
    return m_search.find(typed);
}

// Built from m_data at the first call and then kept, so the programme has to be loaded before
// anything asks for it.
const SearchRecords& ConferenceApp::searchRecords() {
    if (!m_searchRecords)
        m_searchRecords = std::make_unique<SearchRecords>(m_data);
    return *m_searchRecords;
}

QStringList ConferenceApp::recentSearches() const {
    return m_recentSearches->list();
}

void ConferenceApp::keepRecentSearch(const QString& query) {
    m_recentSearches->keep(query);
}

// The order matters: the old screen's overlays go first, then the new layout is put on the stage,
// then the fields that describe the screen change, and enter() runs last, when screenRoot() and
// screenNeeds() both answer for the new screen.
void ConferenceApp::showScreen(ScreenId screen) {
    const ScreenRow& row = screenRow(screen);
    // Nothing that the screen before put over itself outlives it: the sheet, the street map.
    m_extras.close();
    if (m_streetMap)
        dropStreetMap(m_streetMap);
    m_services.stage.setScreen(
        m_services.layouts.buildScreen(unit(screen).needs().layout, QSizeF(m_theAppWidth, m_theAppHeight)));
    m_onShow = screen;
    // What the screen before listened to on the shared scroller goes with it, however it was left.
    m_scroller.setDragListener({});
    showExtrasButton();
    // The identifier of the screen is current from the first step of its entry on.
    if (row.screenID)
        m_identified = screen;
    unit(screen).enter();
}

void ConferenceApp::endApp() {
    m_services.exitApp();
}

void ConferenceApp::attachKeyHandler() {
    m_services.stage.setKeyListener(kOnKeyEvent, [this](platform::KeyEvent& e) { onKeyEvent(e); });
}

void ConferenceApp::onKeyEvent(platform::KeyEvent& event) {
    // A Menu key where the sheet is not offered falls through to the Back test and returns
    // unconsumed.
    if (event.isMenu() && offersExtras()) {
        event.consume();
        toggleExtras();
        return;
    }
    if (!event.isBack())
        return;
    // Back is consumed even when no screen is identified and nothing follows from it.
    event.consume();
    // Back closes the sheet over the screen before it leaves the screen.
    if (m_extras.isOpen())
        m_extras.close();
    else
        handleBackKey();
}

void ConferenceApp::handleBackKey() {
    if (m_identified)
        unit(*m_identified).exit();
}

// Needs a screen on the stage, so it must not be called before the first showScreen().
platform::Element& ConferenceApp::screenRoot() {
    return *m_services.stage.screen();
}

const platform::LayoutNeeds& ConferenceApp::screenNeeds() const {
    // Before the first screen is shown, the start-up screen's needs stand in.
    return unit(m_onShow.value_or(ScreenId::Startup)).needs();
}

const platform::Stage& ConferenceApp::stage() const {
    return m_services.stage;
}

void ConferenceApp::giveFocus(platform::Element& element) {
    m_services.stage.setFocus(&element);
}

void ConferenceApp::clearFocus() {
    m_services.stage.clearFocus();
}

void ConferenceApp::listenAnywhere(platform::InputKind kind, const QString& key,
                                   platform::TouchHandler handler) {
    // The listener sits on the stage's root, not on the screen's own element, so showScreen() does
    // not take it off: whoever adds it has to remove it with the same kind and key.
    m_services.stage.root().listen(kind, key, std::move(handler));
}

void ConferenceApp::unlistenAnywhere(platform::InputKind kind, const QString& key) {
    m_services.stage.root().unlisten(kind, key);
}

// The pointer refers to the record inside the day's list, so that a changed star shows wherever
// the list is read. It would dangle if that list were rebuilt or grew while the session is
// current. The long text is loaded into that same record.
void ConferenceApp::selectSession(int day, std::size_t index) {
    m_currentSession = &m_data.day(day).at(index);
    m_longTexts.fill(*m_currentSession);
}

// The current session must have been chosen before this call, by selectSession() or
// openCancelledSession(); its ID is what gets marked as seen.
void ConferenceApp::openSession(ScreenId wayBack) {
    m_sessionDetailsReturn = wayBack;
    // Opening the session is seeing what changed in it.
    m_database.changes().markSeen(m_currentSession->sessionID);
    showScreen(ScreenId::Details);
}

void ConferenceApp::openCancelledSession(const SessionVO& lastKnown, ScreenId wayBack) {
    // The copy gives the session a home, as no list holds it any more. currentSessionCancelled()
    // recognises it by this very address, so m_currentSession has to point here and not at
    // lastKnown.
    m_cancelledSession = lastKnown;
    m_currentSession = &m_cancelledSession;
    openSession(wayBack);
}

void ConferenceApp::openRemindedSession(std::uint32_t sessionID) {
    // Not before the programme is in, nor for a session it no longer holds.
    const std::optional<ConferenceData::Place> place = m_data.place(sessionID);
    // A reminder acted on over the details must not record the details as their own way back, or
    // Back would lead from them to themselves. Details opened from Schedule therefore still return
    // to Schedule after the switch to the reminded session.
    if (!m_onShow || *m_onShow == ScreenId::Startup || !place)
        return;
    // From the session details, Back still leads where it led; from another screen, to it (the
    // main menu for one without an identifier of its own).
    const ScreenId wayBack = *m_onShow == ScreenId::Details ? m_sessionDetailsReturn.value_or(ScreenId::Main)
                             : m_identified == m_onShow     ? *m_onShow
                                                            : ScreenId::Main;
    // The place is a day and an index within it, just what a list passes when one of its rows is
    // chosen.
    selectSession(place->day, place->index);
    openSession(wayBack);
}

void ConferenceApp::changesSeen() {
    m_database.changes().markAllSeen();
}

void ConferenceApp::setReminderMinutes(int minutes) {
    // A failure here is about keeping the choice for later runs, so it is logged and the attendee
    // is not told.
    if (const platform::Done kept = m_reminders.setLeadMinutes(minutes); !kept)
        m_services.log(
            QStringLiteral("the reminder time is not kept for the next runs: %1").arg(kept.problem()));
}

// The descriptions are filled in first, because the export reads the sessions straight from
// m_data. Only starred ones are loaded, which spares reading the long text of the whole programme.
void ConferenceApp::exportMySchedule() {
    // Each event carries its session's description, which the load left in the database.
    for (int day = 0; day < 4; ++day) {
        for (SessionVO& session : m_data.day(day)) {
            if (session.favorite)
                m_longTexts.fill(session);
        }
    }
    const platform::Outcome<QString> exported =
        m_scheduleExport.exportSchedule(m_data, m_reminders.leadMinutes());
    // Success is silent here; only a failure is logged and shown in the notice bar.
    if (exported)
        return;
    m_services.log(QStringLiteral("my schedule is not exported: %1").arg(exported.problem()));
    // Why is the log's: the attendee is told what did not happen.
    m_noticeBar.show({QStringLiteral("My schedule could not be exported"),
                      QStringLiteral("The file could not be written into your documents."), 0},
                     m_theAppWidth, m_theAppHeight);
}

void ConferenceApp::leaveSession() {
    // With no way back recorded, the schedule is the fallback, whereas openRemindedSession() falls
    // back to the main menu.
    showScreen(m_sessionDetailsReturn.value_or(ScreenId::Schedule));
}

// Like selectSession(), this points into the programme's own list and loads the long text into the
// record. The way back is stored before the switch, for leaveSpeaker().
void ConferenceApp::openSpeaker(std::size_t index, ScreenId wayBack) {
    m_currentSpeaker = &m_data.speakers.at(index);
    m_longTexts.fill(*m_currentSpeaker);
    m_speakerBioReturn = wayBack;
    showScreen(ScreenId::SpeakerBio);
}

void ConferenceApp::leaveSpeaker() {
    showScreen(m_speakerBioReturn);
}

// The star is flipped in memory before the write, and the new value is returned at once for the
// caller to draw. How the write went is reported through saved or failed, not through the result.
bool ConferenceApp::toggleFavorite(std::function<void()> saved,
                                   std::function<void(const platform::SqlError&)> failed) {
    SessionVO& session = *m_currentSession;
    session.favorite = !session.favorite;
    m_database.updateFavorite(session, std::move(saved), std::move(failed));
    return session.favorite;
}

// An accepted number goes both into the shared field and to disk, so the next start finds it.
void ConferenceApp::acceptAttendee(double number) {
    m_shared.attendeeID = number;
    m_store->storeBadgeNumber(number);
}

void ConferenceApp::refuseAttendee() {
    // Only the field changes: 0 marks a refusal, as distinct from NaN for no number, and what is
    // on disk stays as it was.
    m_shared.attendeeID = 0;
}

void ConferenceApp::scroll(platform::Element& content, ScrollRow row, const QString& handlers) {
    // The same handlers name has to be given to stopScrolling() to detach this content again.
    m_scroller.attach(&content, row, handlers);
}

void ConferenceApp::stopScrolling(platform::Element& content, const QString& handlers) {
    m_scroller.detach(&content, handlers);
}

void ConferenceApp::setScrollBounds(ScrollRow row, const ScrollContent& content) {
    m_scroller.setBounds(row, content);
}

void ConferenceApp::onScrollDrag(std::function<void()> listener) {
    m_scroller.setDragListener(std::move(listener));
}

const platform::Settings& ConferenceApp::settings() const {
    return m_services.settings;
}

bool ConferenceApp::checkNetwork() const {
    // The interfaces are asked at each call, so the answer follows a connection that comes or goes
    // during the run.
    return hasActiveNetwork(m_services.network.interfaces());
}

platform::Element* ConferenceApp::buildSymbol(const platform::LayoutNeeds& symbol) const {
    return m_services.layouts.create(symbol.layout, m_theAppWidth);
}

WidgetKit ConferenceApp::widgets() {
    return WidgetKit::from(m_services);
}

void ConferenceApp::slide(platform::Element& element, double y, double seconds) {
    m_services.positionTweens.start(&element, y, seconds);
}

void ConferenceApp::stopSlides() {
    // The scroller was given these same tweens, so this halts its movements too, not just those
    // begun by slide().
    m_services.positionTweens.stopAll();
}

QDateTime ConferenceApp::now() const {
    return m_services.clock.now();
}

// The returned id is the only handle on the timer: a screen that may be left before the delay is
// over needs it for cancelTimer().
platform::TimerId ConferenceApp::startOneShot(int delayMs, std::function<void()> callback) {
    return m_services.clock.startOneShot(delayMs, std::move(callback));
}

void ConferenceApp::cancelTimer(platform::TimerId timer) {
    m_services.clock.cancel(timer);
}

platform::HttpRequest*
ConferenceApp::postForm(const QUrl& url, const QList<std::pair<QString, QString>>& fields, qint64 maxBytes) {
    return m_services.http.postForm(url, fields, maxBytes);
}

void ConferenceApp::openUri(const QString& uri, const QString& target) {
    m_services.uris.open(uri, target);
}

// Only creates the map. It is not on the stage until showStreetMap() adds it, and dropStreetMap()
// takes it away again.
platform::StreetMap* ConferenceApp::newStreetMap() {
    const platform::Settings& settings = m_services.settings;
    const QString cacheDir = m_services.folders.cacheDir();
    // Without a cache folder the tile path stays empty; appending to it regardless would give
    // "/tiles", a folder at the root of the file system.
    const platform::StreetMap::Service service{settings.mapTileUrl,
                                               settings.mapAttribution,
                                               cacheDir.isEmpty() ? QString()
                                                                  : cacheDir + QStringLiteral("/tiles"),
                                               settings.networkTimeoutMs,
                                               m_services.network.offline(),
                                               m_services.stage.pixelRatio()};
    auto* map = new platform::StreetMap(settings.mapAccessKey, service, m_services.clock, m_services.stage,
                                        m_services.activity, m_services.look);
    map->onProblem(m_services.log);
    return map;
}

void ConferenceApp::showStreetMap(platform::StreetMap* map) {
    // The map works with gestures and the other screens with touch points, so the mode is switched
    // here and put back in dropStreetMap().
    m_services.stage.setInputMode(platform::Stage::InputMode::Gestures);
    m_services.stage.root().addChild(map);
    // Remembered so that showScreen() can remove the map if its screen is left without dropping
    // it.
    m_streetMap = map;
}

void ConferenceApp::dropStreetMap(platform::StreetMap* map) {
    if (map)
        m_services.stage.root().removeChild(map);
    // Noted for the destructor, which deletes the map itself if it is still waiting for its
    // deletion when the app ends.
    m_droppedMap = map;
    if (map == m_streetMap)
        m_streetMap = nullptr;
    // The mode goes back even when the map passed in was null.
    m_services.stage.setInputMode(platform::Stage::InputMode::TouchPoints);
}
