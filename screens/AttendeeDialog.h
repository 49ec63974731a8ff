#pragma once

#include "display/NamedElements.h"
#include "display/Stage.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <functional>

class Footer;
class Label;
class ScreenContext;
class TextInput;

namespace platform {
class Picture;
class TextField;
} // namespace platform

// The way from the session details' survey button to the survey: while the attendee has no
// validated badge number, the button slides down a dialog in which they type it; the survey
// service validates it, and a valid number is stored for good and opens the survey.
//
// Answers are acted on only while the showing of the details screen from which the request went
// out is still on show, and only the answer to the latest request counts; a valid number is
// stored in any case.
class AttendeeDialog {
public:
    // The dialog's elements, declared among those of the details layout.
    struct Parts {
        explicit Parts(platform::LayoutNeeds& layout)
            : dialog{layout, "attendeeInputDialog_mc"}
            , ground{layout, "attendeeDialogPanel"}
            , edge{layout, "attendeeDialogEdge"}
            , spinner{layout, "spinner_mc"}
            , status{layout, "statusMsg_txt"} {}
        platform::Needed<platform::Element> dialog;
        platform::Needed<platform::Picture> ground;
        platform::Needed<platform::Picture> edge;
        platform::Needed<platform::Picture> spinner;
        platform::Needed<platform::TextField> status;
    };

    AttendeeDialog(ScreenContext& context, const Parts& parts, std::function<void()> removeSessionDetailsLO)
        : m_context(context)
        , m_parts(parts)
        , m_removeSessionDetailsLO(std::move(removeSessionDetailsLO)) {}

    // On every entry of the details screen: the widgets of the previous showing are gone and the
    // validation address is set.
    void reset();
    // Builds the dialog's widgets; only when the attendee has no ID.
    void prepare();
    void goSurvey(platform::TouchEvent& tap);
    // The display took another size: the dialog covers it again, out of view or in it as it was.
    void refit(QSizeF previous);

    static bool hasNoID(double attendeeID);

private:
    void doIDSubmit();
    void doIDCancel();
    void checkAttendeeID();
    void idCheckCompleteHandler(const QByteArray& answer, double number);
    void ioErrorHandler();
    // Whether an answer that arrives now finds its dialog: the latest request, sent from the
    // showing of the details screen that is still on show.
    bool answerCounts(int request, platform::Stage::Showing showing) const;
    void showStatus(const QString& text, bool busy);
    void fitToTheDisplay(platform::Element& dialog);
    void coverTheWidth(platform::Element& dialog);

    ScreenContext& m_context;
    const Parts& m_parts;
    std::function<void()> m_removeSessionDetailsLO;
    QString m_url;
    QPointer<Label> m_instructionLabel;
    QPointer<TextInput> m_attendeeTextInput;
    QPointer<Footer> m_dialogFooter;
    int m_latestRequest = 0;
    // Where the dialog waits out of view on this display (set on every entry).
    double m_hiddenY = 0;
};
