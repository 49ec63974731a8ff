/*
 * Runs the feedback form for the current session: yes/no questions, a rating picked from a list,
 * and a footer that submits or cancels. Entering resets the state, builds the widgets, fills in
 * the session and then places the footer, which has to exist by then. Taps write into m_answers,
 * which starts at -1 throughout, and submitting posts it with the attendee and session ids. Cancel
 * and a completed post leave through the same exit, back to the session details. Each reply is
 * checked against the showing it was sent from, so a late one cannot act on a later form.
 */
#include "SurveyScreen.h"

#include "ComboBox.h"
#include "Footer.h"
#include "FooterEvent.h"
#include "Label.h"
#include "ListEvent.h"
#include "ListPicker.h"
#include "ScreenContext.h"
#include "SessionHeading.h"
#include "display/AccessibleDeclaration.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "net/HttpClient.h"
#include "system/Settings.h"

#include <QJsonArray>
#include <algorithm>
#include <memory>

using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

// The rating is the fifth question and has no buttons: it is answered through the combo box and
// its list.
constexpr int kYesNoQuestions = 4;

// The answer buttons of a yes/no question: q1y_rb and q1n_rb for the first, and so on.
struct AnswerButtons {
    AnswerButtons(platform::LayoutNeeds& layout, int question)
        : yes{layout, QStringLiteral("q%1y_rb").arg(question)}
        , no{layout, QStringLiteral("q%1n_rb").arg(question)} {}
    Needed<Picture> yes;
    Needed<Picture> no;
};

struct SurveyLayout : platform::LayoutNeeds {
    SurveyLayout()
        : LayoutNeeds{QStringLiteral("survey")} {
        // Questions count from 1, as in the element names, so question n stands at index n - 1;
        // answerButton relies on this.
        for (int question = 1; question <= kYesNoQuestions; ++question)
            answers.emplace_back(*this, question);
    }
    Needed<platform::Element> content{*this, "surveyScreen_mc"};
    Needed<Picture> panel{*this, "surveyPanel"};
    SessionHeading heading{*this};
    Needed<TextField> presenterLabel{*this, "presenterLabel_txt"};
    Needed<TextField> speaker{*this, "sessionSpeaker_txt"};
    // The text inside each answer button.
    Needed<TextField> answerLabel{*this, "label_txt"};
    Needed<platform::Element> statusDialog{*this, "surveyStatusDialog_mc"};
    Needed<Picture> spinner{*this, "spinner_mc"};
    Needed<TextField> status{*this, "statusMsg_txt"};
    std::vector<AnswerButtons> answers;
};
const SurveyLayout kLayout;

const QString kScrollHandlers = QStringLiteral("surveyDetails");
// The question an answer button answers, 1 to 4.
const QString kGroup = QStringLiteral("group");

// These texts serve twice: as the labels on the form and, for the yes/no questions, as the first
// part of the names that screen readers hear.
const std::array<QString, 5> kQuestions{
    QStringLiteral("Was this session what you expected?"), QStringLiteral("Was the speaker authoritative?"),
    QStringLiteral("Was the session informative?"), QStringLiteral("Were the slides useful?"),
    QStringLiteral("Rate this session from 1 to 5 :")};
// The list reports a position along with the text, and doListingClick stores the position, so a
// new order here would change what a stored rating means.
const QStringList kRatings{QStringLiteral("5 (awesome)"), QStringLiteral("4 (good)"),
                           QStringLiteral("3 (average)"), QStringLiteral("2 (poor)"),
                           QStringLiteral("1 (bad)")};

constexpr double kQuestionX = 15;
constexpr double kFirstQuestionY = 200;
constexpr double kQuestionPitch = 100;
constexpr QPointF kRatingPlace{15, 640};
constexpr double kFooterY = 740;
// On tall screens the footer keeps its distance to the bottom: H - 60 - 102 - 50.
constexpr double kTallScreen = 1000;
constexpr double kFooterFromBottom = 212;
constexpr double kStatusShownY = 104;
constexpr double kStatusSlideSeconds = 0.25;
// Room kept below the footer's buttons at the form's lowest place, so that a finger reaches them.
constexpr double kFingerRoom = 5;
constexpr qint64 kReplyLimit = qint64{64} * 1024;

} // namespace

const platform::LayoutNeeds& SurveyScreen::needs() const {
    return kLayout;
}

void SurveyScreen::describe(QJsonObject& state, bool) const {
    QJsonArray answers;
    for (double a : m_answers)
        answers.append(a);
    state[QStringLiteral("answers")] = answers;
}

void SurveyScreen::enter() {
    // Taken anew on each entry; submitSurvey copies it to tell this showing from an earlier one.
    m_showing = m_context.stage().showing();
    // The same screen object is entered again and again, and each entry builds new widgets, so the
    // pointers from the last showing are dropped first.
    m_questionLabels = {};
    m_ratingScale = nullptr;
    m_ratingListing = nullptr;
    m_ftr = nullptr;
    m_sending = false;
    m_answers = {-1, -1, -1, -1, -1};
    // The address is made from the settings on each entry, so a changed setting counts from the
    // next showing.
    m_query = surveyService::submissionAddress(m_context.settings().surveyServiceUrl);
    m_context.clearFocus();
    initSurvey();
}

// The group must be 1 to 4: group 1 reads index 0, and a number outside the range makes at()
// throw.
Picture& SurveyScreen::answerButton(int group, bool yes) {
    const AnswerButtons& buttons = kLayout.answers.at(static_cast<std::size_t>(group - 1));
    return m_context.element(yes ? buttons.yes : buttons.no);
}

void SurveyScreen::initSurvey() {
    for (int group = 1; group <= kYesNoQuestions; ++group) {
        for (const bool yes : {true, false}) {
            Picture& button = answerButton(group, yes);
            const QString answer = yes ? QStringLiteral("Yes") : QStringLiteral("No");
            // The label has the same name in every answer button, so it is looked up inside this
            // button and not on the whole screen.
            kLayout.answerLabel.in(button).setText(answer);
            nameForScreenReaders(button, kQuestions.at(static_cast<std::size_t>(group - 1)), answer);
            // The question number travels on the button, so one pair of handlers can serve the
            // buttons of all the questions.
            button.setAttribute(kGroup, group);
            button.listen(InputKind::TouchBegin, QStringLiteral("doRadioButtonPress"),
                          [this](TouchEvent& t) { doRadioButtonPress(t); });
            button.listen(InputKind::TouchEnd, QStringLiteral("doRadioButtonRelease"),
                          [this](TouchEvent& t) { doRadioButtonRelease(t); });
        }
    }
    buildWidgets();
    showSession();

    placeFooter();
    m_context.scroll(m_context.element(kLayout.content), ScrollRow::Survey, kScrollHandlers);
    // A drag that begins on an answer button takes back its pressed look. The pointer stays set,
    // as the touch end still comes and clears it.
    m_context.onScrollDrag([this] {
        if (m_pressedRB)
            m_pressedRB->setLook(1);
    });
}

void SurveyScreen::buildWidgets() {
    const WidgetKit kit = m_context.widgets();
    platform::Element& content = m_context.element(kLayout.content);
    for (int i = 0; i < 5; ++i) {
        auto* label = new Label(kit, kQuestions.at(static_cast<std::size_t>(i)));
        label->setName(QStringLiteral("q%1Label").arg(i + 1));
        // The labels stand at y 200, 300 and so on to 600 for the rating question, which leaves
        // its combo box at 640 just below it.
        label->setPos(kQuestionX, kFirstQuestionY + kQuestionPitch * i);
        content.addChild(label);
        m_questionLabels.at(static_cast<std::size_t>(i)) = label;
    }

    m_ratingScale = new ComboBox(kit, QStringLiteral("Choose:"));
    m_ratingScale->setName(QStringLiteral("ratingScale"));
    m_ratingScale->setPos(kRatingPlace);
    m_ratingScale->listen(InputKind::Click, QStringLiteral("doComboClick"),
                          [this](TouchEvent&) { doComboClick(); });
    content.addChild(m_ratingScale);

    m_ratingListing = new ListPicker(kit);
    m_ratingListing->setName(QStringLiteral("ratingListing"));
    m_ratingListing->listenEvent(ListEvent::CLICK, QStringLiteral("doListingClick"),
                                 [this](platform::Event& e) {
                                     // The cast relies on CLICK being sent only as a ListEvent. A
                                     // click without a label passes on an empty text.
                                     const auto& click = static_cast<ListEvent&>(e);
                                     doListingClick(click.label.value_or(QString()), click.index);
                                 });
    content.addChild(m_ratingListing);

    m_ftr = new Footer(kit, QStringLiteral("Submit"), QStringLiteral("Cancel"));
    m_ftr->setName(QStringLiteral("ftr"));
    m_ftr->listenEvent(FooterEvent::OK, QStringLiteral("doFooterDone"),
                       [this](platform::Event&) { doFooterDone(); });
    m_ftr->listenEvent(FooterEvent::CANCEL, QStringLiteral("doFooterCancel"),
                       [this](platform::Event&) { exitSurveyScreen(); });
    content.addChild(m_ftr);
}

void SurveyScreen::placeFooter() {
    const double height = m_context.height();
    // A height of exactly 1000 still counts as low and puts the footer at 740; at 1280 it stands
    // at 1280 - 212 = 1068.
    m_ftr->setPos(0, height > kTallScreen ? height - kFooterFromBottom : kFooterY);
    // The form's ground reaches the footer, which on a tall display stands far below the rating.
    Picture& panel = m_context.element(kLayout.panel);
    // The ground keeps its height if it already reaches the footer's lower edge and is stretched
    // to it otherwise. Taking off the panel's y turns that edge into a height.
    panel.setHeight(std::max(panel.height(), m_ftr->y() + m_ftr->height() - panel.y()));
    // The reach is the lowest point that must scroll into view. It is measured to the bottom of
    // the footer's buttons, not to the end of the footer itself.
    const double reach = m_ftr->y() + m_ftr->buttonsBottom() + kFingerRoom;
    m_context.setScrollBounds(ScrollRow::Survey, {0, 0, m_context.width(), height, reach});
}

void SurveyScreen::relayout(QSizeF) {
    placeFooter();
}

void SurveyScreen::nameForScreenReaders(Picture& button, const QString& question, const QString& answer) {
    // A screen reader hears an answer with its question: "Was the speaker authoritative? No".
    const auto& declared = button.accessibleDeclaration();
    if (!declared)
        return;
    // The declaration is copied, renamed and set as a whole, so anything else that holds the old
    // one keeps its name. A button that declares nothing is left alone.
    auto named = std::make_shared<platform::AccessibleDeclaration>(*declared);
    named->name = question + QLatin1Char(' ') + answer;
    button.setAccessibleDeclaration(std::move(named));
}

void SurveyScreen::showSession() {
    const SessionVO& s = m_context.currentSession();
    kLayout.heading.show(m_context, s);
    TextField& presenter = m_context.element(kLayout.presenterLabel);
    // The number of speakers is not used here: a comma in the speaker text picks the plural.
    presenter.setText(s.speaker.contains(QLatin1Char(',')) ? QStringLiteral("Presenters")
                                                           : QStringLiteral("Presenter"));
    presenter.setBold(true);
    m_context.element(kLayout.speaker).setText(s.speaker);
}

void SurveyScreen::doRadioButtonPress(TouchEvent& touch) {
    // The cast gives null when the target is not a picture, and the touch then changes nothing.
    m_pressedRB = qobject_cast<Picture*>(touch.currentTarget);
    if (m_pressedRB)
        m_pressedRB->setLook(2);
}

void SurveyScreen::doRadioButtonRelease(TouchEvent& touch) {
    m_releasedRB = qobject_cast<Picture*>(touch.currentTarget);
    if (m_releasedRB) {
        const int group = m_releasedRB->attribute(kGroup);
        // Both buttons of the question go back to look 1 first, so after a tap only the tapped one
        // has look 3.
        answerButton(group, true).setLook(1);
        answerButton(group, false).setLook(1);
        // The button hears the touch end before the form does: listMoved is as the touch left it.
        if (!m_context.listMoved()) {
            const QString label = kLayout.answerLabel.in(*m_releasedRB).plainText();
            // The answer is read from the button's own text, so the "No" set in initSurvey must
            // match this one; any other text counts as 1. Tapping No on question 3 writes 0 at
            // index 2.
            m_answers.at(static_cast<std::size_t>(group - 1)) = label == QLatin1String("No") ? 0 : 1;
            m_releasedRB->setLook(3);
        }
    }
    // Cleared after a drag too, so that a later scroll does not change the look of a button no
    // longer pressed.
    m_pressedRB = nullptr;
    m_releasedRB = nullptr;
}

void SurveyScreen::doComboClick() {
    m_ratingListing->show(kRatings, QStringLiteral("Session Rating"));
}

void SurveyScreen::doListingClick(const QString& label, int index) {
    m_ratingScale->setLabel(label);
    // Index 4 is the rating's place, after the four yes/no answers. It takes the position from the
    // event, not the number in the label.
    m_answers[4] = index;
}

void SurveyScreen::doFooterDone() {
    // One submission at a time: a second tap before the outcome would store the survey twice.
    if (m_sending)
        return;
    // Set before the request goes out. Only a reported failure or a new entry clears it again.
    m_sending = true;
    m_context.slide(m_context.element(kLayout.statusDialog), kStatusShownY, kStatusSlideSeconds);
    submitSurvey();
}

// Completion: the request ends in exactly one outcome, completed or failed. While this showing
// of the survey is on show, completed leaves it and a failure tells the attendee and lets
// Submit send again; a security refusal does nothing (the busy indicator keeps turning and
// Submit keeps waiting), nor does any outcome that comes after the survey was left.
void SurveyScreen::submitSurvey() {
    // Shown on each submission, because a failure before this one has hidden it.
    m_context.element(kLayout.spinner).show();
    const SessionVO& s = m_context.currentSession();
    platform::HttpRequest* sent = m_context.postForm(
        QUrl(m_query), surveyService::submissionFields(m_context.shared().attendeeID, s.sessionID, m_answers),
        kReplyLimit);
    // Copied by value, since m_showing changes when the survey is entered again; reading the
    // member when the reply comes would let an old request pass as a current one.
    const platform::Stage::Showing showing = m_showing;
    auto onShow = [this, showing] { return m_context.stage().isOnShow(showing); };
    // The request is its own context object, so both connections end with it. The handlers capture
    // this screen, which must therefore outlive the request.
    QObject::connect(sent, &platform::HttpRequest::completed, sent, [this, onShow](const QByteArray&) {
        if (onShow())
            exitSurveyScreen();
    });
    QObject::connect(sent, &platform::HttpRequest::failed, sent,
                     [this, onShow](const platform::HttpError& error) {
                         if (error.kind != platform::HttpError::Kind::Insecure && onShow())
                             surveyIOErrorHandler();
                     });
}

void SurveyScreen::surveyIOErrorHandler() {
    // Lets Submit send again. The answers are left as they are, so the attendee need not fill in
    // the form twice.
    m_sending = false;
    // A touch on the form may have stopped the slide on its way: the failure is shown in full.
    m_context.slide(m_context.element(kLayout.statusDialog), kStatusShownY, 0);
    m_context.element(kLayout.spinner).hide();
    m_context.element(kLayout.status).setText(QStringLiteral("There was a problem saving your feedback."));
}

void SurveyScreen::exitSurveyScreen() {
    platform::Element& content = m_context.element(kLayout.content);
    // A QPointer turns null by itself when its object is destroyed, so a label that is already
    // gone is skipped.
    for (const QPointer<Label>& label : m_questionLabels) {
        if (label)
            content.removeChild(label);
    }
    // The two widgets are of different classes, so each is cast to their shared base to stand in
    // one list.
    for (platform::Element* widget :
         {static_cast<platform::Element*>(m_ratingScale), static_cast<platform::Element*>(m_ratingListing)}) {
        if (widget)
            content.removeChild(widget);
    }
    m_context.stopScrolling(content, kScrollHandlers);
    // An empty function replaces the drag callback, which captures this screen and would otherwise
    // still run when another screen scrolls.
    m_context.onScrollDrag({});
    m_context.showScreen(ScreenId::Details);
}
