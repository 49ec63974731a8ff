#include "SurveyScreen.h"

#include "ComboBox.h"
#include "ConferenceDayTable.h"
#include "Footer.h"
#include "FooterEvent.h"
#include "Label.h"
#include "ListEvent.h"
#include "ListPicker.h"
#include "ScreenContext.h"
#include "Services.h"
#include "display/AccessibleDeclaration.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "net/HttpClient.h"
#include "time/Tweens.h"

#include <algorithm>
#include <memory>

using platform::ElementKind;
using platform::InputKind;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

const QString kContent = QStringLiteral("surveyScreen_mc");
const QString kStatusDialog = QStringLiteral("surveyStatusDialog_mc");
const QString kScrollHandlers = QStringLiteral("surveyDetails");
const QString kSurveyLayout = QStringLiteral("survey");

const std::array<QString, 5> kQuestions{
    QStringLiteral("Was this session what you expected?"), QStringLiteral("Was the speaker authoritative?"),
    QStringLiteral("Was the session informative?"), QStringLiteral("Were the slides useful?"),
    QStringLiteral("Rate this session from 1 to 5 :")};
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

QString buttonName(int group, char yesOrNo) {
    return QStringLiteral("q%1%2_rb").arg(group).arg(QLatin1Char(yesOrNo));
}

std::vector<platform::NeededElement> surveyElements() {
    std::vector<platform::NeededElement> elements{
        {QStringLiteral("surveyScreen_mc"), ElementKind::Group},
        {QStringLiteral("surveyPanel"), ElementKind::Picture},
        {QStringLiteral("sessionTitle_txt"), ElementKind::Text},
        {QStringLiteral("sessionTime_txt"), ElementKind::Text},
        {QStringLiteral("presenterLabel_txt"), ElementKind::Text},
        {QStringLiteral("sessionSpeaker_txt"), ElementKind::Text},
        {QStringLiteral("label_txt"), ElementKind::Text},
        {QStringLiteral("surveyStatusDialog_mc"), ElementKind::Group},
        {QStringLiteral("spinner_mc"), ElementKind::Picture},
        {QStringLiteral("statusMsg_txt"), ElementKind::Text}};
    for (int group = 1; group <= 4; ++group) {
        for (char yesOrNo : {'y', 'n'})
            elements.push_back({buttonName(group, yesOrNo), ElementKind::Picture});
    }
    return elements;
}

} // namespace

const platform::LayoutNeeds SurveyScreen::kNeeds{QStringLiteral("survey"), false, surveyElements()};

void SurveyScreen::enter() {
    ++m_showing;
    m_questionLabels = {};
    m_ratingScale = nullptr;
    m_ratingListing = nullptr;
    m_ftr = nullptr;
    m_sending = false;
    m_answers = {-1, -1, -1, -1, -1};
    m_query = surveyService::submissionAddress(m_context.services().settings.surveyServiceUrl);
    m_context.clearFocus();
    initSurvey();
}

Picture& SurveyScreen::answerButton(int group, char yesOrNo) {
    return m_context.picture(buttonName(group, yesOrNo));
}

void SurveyScreen::initSurvey() {
    for (int group = 1; group <= 4; ++group) {
        for (char yesOrNo : {'y', 'n'}) {
            Picture& button = answerButton(group, yesOrNo);
            const QString answer = yesOrNo == 'y' ? QStringLiteral("Yes") : QStringLiteral("No");
            platform::required<TextField>(button, kNeeds, QStringLiteral("label_txt")).setText(answer);
            nameForScreenReaders(button, kQuestions.at(static_cast<std::size_t>(group - 1)), answer);
            button.setAttribute(QStringLiteral("group"), group);
            button.listen(InputKind::TouchBegin, QStringLiteral("doRadioButtonPress"),
                          [this](TouchEvent& t) { doRadioButtonPress(t); });
            button.listen(InputKind::TouchEnd, QStringLiteral("doRadioButtonRelease"),
                          [this](TouchEvent& t) { doRadioButtonRelease(t); });
        }
    }
    buildWidgets();
    showSession();

    placeFooter();
    m_context.scroller().attach(&m_context.element(kContent), ScrollRow::Survey, kScrollHandlers);
    m_context.scroller().setDragListener([this] {
        if (m_pressedRB)
            m_pressedRB->setLook(1);
    });
}

void SurveyScreen::buildWidgets() {
    const WidgetKit kit = WidgetKit::from(m_context.services());
    platform::Element& content = m_context.element(kContent);
    for (int i = 0; i < 5; ++i) {
        auto* label = new Label(kit, kQuestions.at(static_cast<std::size_t>(i)));
        label->setName(QStringLiteral("q%1Label").arg(i + 1));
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
    m_ftr->setPos(0, height > kTallScreen ? height - kFooterFromBottom : kFooterY);
    // The form's ground reaches the footer, which on a tall display stands far below the rating.
    Picture& panel = m_context.picture(QStringLiteral("surveyPanel"));
    panel.setHeight(std::max(panel.height(), m_ftr->y() + m_ftr->height() - panel.y()));
    const double reach = m_ftr->y() + m_ftr->buttonsBottom() + kFingerRoom;
    m_context.scroller().setBounds(ScrollRow::Survey, {0, 0, m_context.width(), height, reach});
}

void SurveyScreen::relayout(QSizeF) {
    placeFooter();
}

void SurveyScreen::nameForScreenReaders(Picture& button, const QString& question, const QString& answer) {
    // A screen reader hears an answer with its question: "Was the speaker authoritative? No".
    const auto& declared = button.accessibleDeclaration();
    if (!declared)
        return;
    auto named = std::make_shared<platform::AccessibleDeclaration>(*declared);
    named->name = question + QLatin1Char(' ') + answer;
    button.setAccessibleDeclaration(std::move(named));
}

void SurveyScreen::showSession() {
    const SessionVO& s = *m_context.shared().currentSession;
    TextField& title = m_context.text(QStringLiteral("sessionTitle_txt"));
    title.setText(s.title);
    title.setBold(true);
    m_context.text(QStringLiteral("sessionTime_txt"))
        .setText(shortDayLabel(s.day) + QStringLiteral(" from ") + s.time);
    TextField& presenter = m_context.text(QStringLiteral("presenterLabel_txt"));
    presenter.setText(s.speaker.contains(QLatin1Char(',')) ? QStringLiteral("Presenters")
                                                           : QStringLiteral("Presenter"));
    presenter.setBold(true);
    m_context.text(QStringLiteral("sessionSpeaker_txt")).setText(s.speaker);
}

void SurveyScreen::doRadioButtonPress(TouchEvent& touch) {
    m_pressedRB = qobject_cast<Picture*>(touch.currentTarget);
    if (m_pressedRB)
        m_pressedRB->setLook(2);
}

void SurveyScreen::doRadioButtonRelease(TouchEvent& touch) {
    m_releasedRB = qobject_cast<Picture*>(touch.currentTarget);
    if (m_releasedRB) {
        const int group = m_releasedRB->attribute(QStringLiteral("group"));
        answerButton(group, 'y').setLook(1);
        answerButton(group, 'n').setLook(1);
        // The button hears the touch end before the form does: listMoved is as the touch left it.
        if (!m_context.scroll().listMoved) {
            const QString label =
                platform::required<TextField>(*m_releasedRB, kNeeds, QStringLiteral("label_txt")).plainText();
            m_answers.at(static_cast<std::size_t>(group - 1)) = label == QLatin1String("No") ? 0 : 1;
            m_releasedRB->setLook(3);
        }
    }
    m_pressedRB = nullptr;
    m_releasedRB = nullptr;
}

void SurveyScreen::doComboClick() {
    m_ratingListing->show(kRatings, QStringLiteral("Session Rating"));
}

void SurveyScreen::doListingClick(const QString& label, int index) {
    m_ratingScale->setLabel(label);
    m_answers[4] = index;
}

void SurveyScreen::doFooterDone() {
    // One submission at a time: a second tap before the outcome would store the survey twice.
    if (m_sending)
        return;
    m_sending = true;
    m_context.services().positionTweens.start(&m_context.element(kStatusDialog), kStatusShownY,
                                              kStatusSlideSeconds);
    submitSurvey();
}

// Completion: the request ends in exactly one outcome, completed or failed. While this showing
// of the survey is on show, completed leaves it and a failure tells the attendee and lets
// Submit send again; a security refusal does nothing (the busy indicator keeps turning and
// Submit keeps waiting), nor does any outcome that comes after the survey was left.
void SurveyScreen::submitSurvey() {
    m_context.element(QStringLiteral("spinner_mc")).show();
    const SessionVO& s = *m_context.shared().currentSession;
    platform::HttpRequest* sent = m_context.services().http.postForm(
        QUrl(m_query), surveyService::submissionFields(m_context.shared().attendeeID, s.sessionID, m_answers),
        kReplyLimit);
    const int showing = m_showing;
    auto onShow = [this, showing] {
        return showing == m_showing && m_context.screenNeeds().layout == kSurveyLayout;
    };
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
    m_sending = false;
    // A touch on the form may have stopped the slide on its way: the failure is shown in full.
    m_context.services().positionTweens.start(&m_context.element(kStatusDialog), kStatusShownY, 0);
    m_context.element(QStringLiteral("spinner_mc")).hide();
    m_context.text(QStringLiteral("statusMsg_txt"))
        .setText(QStringLiteral("There was a problem saving your feedback."));
}

void SurveyScreen::exitSurveyScreen() {
    platform::Element& content = m_context.element(kContent);
    for (const QPointer<Label>& label : m_questionLabels) {
        if (label)
            content.removeChild(label);
    }
    for (platform::Element* widget :
         {static_cast<platform::Element*>(m_ratingScale), static_cast<platform::Element*>(m_ratingListing)}) {
        if (widget)
            content.removeChild(widget);
    }
    m_context.scroller().detach(&content, kScrollHandlers);
    m_context.scroller().setDragListener({});
    m_context.showScreen(QStringLiteral("details"));
}
