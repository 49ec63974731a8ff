#include "AttendeeDialog.h"

#include "Footer.h"
#include "FooterEvent.h"
#include "Label.h"
#include "NumberText.h"
#include "ScreenContext.h"
#include "SurveyService.h"
#include "TextInput.h"
#include "display/Picture.h"
#include "display/TextField.h"
#include "net/HttpClient.h"
#include "system/Settings.h"

#include <cmath>

namespace {

constexpr double kShownY = 104;
// Out of view on the reference 480 x 800: its ground ends behind the header.
constexpr double kHiddenY = -595;
constexpr double kReferenceHeight = 800;
constexpr double kSlideInSeconds = 1.0;
constexpr double kSlideOutSeconds = 0.5;
constexpr QPointF kLabelPlace{5, 20};
constexpr QPointF kInputPlace{5, 60};
// The service answers with a few lines of XML.
constexpr qint64 kReplyLimit = qint64{64} * 1024;

const QString kValidating = QStringLiteral("Validating Attendee ID...");
const QString kNotVerified = QStringLiteral("There was a problem verfying your attendee ID.\n"
                                            " Please verify the number on your badge.");
const QString kNotSaved = QStringLiteral("There was a problem saving your attendee ID.\n"
                                         " Please verify the number on your badge.");

} // namespace

// NaN equals nothing, itself included, so it needs its own test. 0 is what a refused or failed
// check leaves behind.
bool AttendeeDialog::hasNoID(double attendeeID) {
    return std::isnan(attendeeID) || attendeeID == 0;
}

void AttendeeDialog::reset() {
    m_hiddenY = kHiddenY;
    m_instructionLabel = nullptr;
    m_attendeeTextInput = nullptr;
    m_dialogFooter = nullptr;
    m_url = surveyService::validationAddress(m_context.settings().surveyServiceUrl);
}

void AttendeeDialog::prepare() {
    const WidgetKit kit = m_context.widgets();
    platform::Element& dialog = m_context.element(m_parts.dialog);
    fitToTheDisplay(dialog);

    m_instructionLabel = new Label(kit, QStringLiteral("Enter your Attendee ID:"));
    m_instructionLabel->setName(QStringLiteral("instructionLabel"));
    m_instructionLabel->setPos(kLabelPlace);
    dialog.addChild(m_instructionLabel);

    m_attendeeTextInput = new TextInput(kit, QStringLiteral("Attendee ID"));
    m_attendeeTextInput->setName(QStringLiteral("attendeeTextInput"));
    m_attendeeTextInput->setPos(kInputPlace);
    dialog.addChild(m_attendeeTextInput);

    m_context.element(m_parts.spinner).hide();
    platform::TextField& status = m_context.element(m_parts.status);
    status.hide();
    status.setText(kValidating);

    m_dialogFooter = new Footer(kit, QStringLiteral("Save"), QStringLiteral("Cancel"));
    m_dialogFooter->setName(QStringLiteral("dialogFooter"));
    // At the foot of the ground, so that Save and Cancel are on the display whatever its height.
    m_dialogFooter->setPos(0, m_context.element(m_parts.ground).height() - m_dialogFooter->height());
    m_dialogFooter->listenEvent(FooterEvent::OK, QStringLiteral("doIDSubmit"),
                                [this](platform::Event&) { doIDSubmit(); });
    m_dialogFooter->listenEvent(FooterEvent::CANCEL, QStringLiteral("doIDCancel"),
                                [this](platform::Event&) { doIDCancel(); });
    dialog.addChild(m_dialogFooter);
}

void AttendeeDialog::fitToTheDisplay(platform::Element& dialog) {
    // What the dialog covers on the reference 480 x 800 it covers on every display: its ground
    // spans the width of the display and, once the dialog is shown, reaches the bottom edge, so
    // that no touch reaches the details under it. Out of view it waits as much higher as the
    // display is taller, behind the header.
    const double taller = m_context.height() - kReferenceHeight;
    coverTheWidth(dialog);
    platform::Picture& ground = m_context.element(m_parts.ground);
    ground.setHeight(ground.height() + taller);
    m_hiddenY = kHiddenY - taller;
    dialog.setY(m_hiddenY);
}

void AttendeeDialog::coverTheWidth(platform::Element& dialog) {
    for (platform::Picture* part : {&m_context.element(m_parts.ground), &m_context.element(m_parts.edge)}) {
        part->setX(-dialog.x());
        part->setWidth(m_context.width());
    }
}

void AttendeeDialog::refit(QSizeF previous) {
    if (!m_dialogFooter)
        return;
    platform::Element& dialog = m_context.element(m_parts.dialog);
    const double taller = m_context.height() - previous.height();
    coverTheWidth(dialog);
    platform::Picture& ground = m_context.element(m_parts.ground);
    ground.setHeight(ground.height() + taller);
    const bool waiting = dialog.y() == m_hiddenY;
    m_hiddenY -= taller;
    if (waiting)
        dialog.setY(m_hiddenY);
    m_dialogFooter->setY(ground.height() - m_dialogFooter->height());
}

void AttendeeDialog::goSurvey(platform::TouchEvent&) {
    if (hasNoID(m_context.shared().attendeeID)) {
        m_context.slide(m_context.element(m_parts.dialog), kShownY, kSlideInSeconds);
        return;
    }
    m_removeSessionDetailsLO();
    m_context.showScreen(ScreenId::Survey);
}

void AttendeeDialog::doIDSubmit() {
    showStatus(kValidating, true);
    checkAttendeeID();
}

void AttendeeDialog::doIDCancel() {
    m_context.slide(m_context.element(m_parts.dialog), m_hiddenY, kSlideOutSeconds);
}

// Completion: every request ends in exactly one outcome, completed or failed. When the answer
// still counts, completed leads to idCheckCompleteHandler and a failure to ioErrorHandler, but a
// security refusal to nothing (the busy indicator keeps turning until the attendee leaves).
void AttendeeDialog::checkAttendeeID() {
    const double number = numberFromText(m_attendeeTextInput->getText());
    const int request = ++m_latestRequest;
    const platform::Stage::Showing showing = m_context.stage().showing();
    platform::HttpRequest* sent =
        m_context.postForm(QUrl(m_url), surveyService::validationFields(number), kReplyLimit);
    QObject::connect(sent, &platform::HttpRequest::completed, sent,
                     [this, number, request, showing](const QByteArray& answer) {
                         if (request != m_latestRequest)
                             return;
                         if (answerCounts(request, showing))
                             idCheckCompleteHandler(answer, number);
                         else if (surveyService::attendeeAccepted(answer))
                             m_context.acceptAttendee(number);
                     });
    QObject::connect(sent, &platform::HttpRequest::failed, sent,
                     [this, request, showing](const platform::HttpError& error) {
                         if (error.kind != platform::HttpError::Kind::Insecure &&
                             answerCounts(request, showing))
                             ioErrorHandler();
                     });
}

bool AttendeeDialog::answerCounts(int request, platform::Stage::Showing showing) const {
    return request == m_latestRequest && m_context.stage().isOnShow(showing);
}

void AttendeeDialog::idCheckCompleteHandler(const QByteArray& answer, double number) {
    if (!surveyService::attendeeAccepted(answer)) {
        m_context.refuseAttendee();
        showStatus(kNotVerified, false);
        return;
    }
    m_context.acceptAttendee(number);
    m_removeSessionDetailsLO();
    m_context.showScreen(ScreenId::Survey);
}

void AttendeeDialog::ioErrorHandler() {
    m_context.refuseAttendee();
    showStatus(kNotSaved, false);
}

void AttendeeDialog::showStatus(const QString& text, bool busy) {
    platform::TextField& status = m_context.element(m_parts.status);
    status.setText(text);
    status.show();
    m_context.element(m_parts.spinner).setShown(busy);
}
