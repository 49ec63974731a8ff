#pragma once

#include "Screen.h"
#include "SurveyService.h"
#include "display/Stage.h"
#include "input/TouchEvent.h"

#include <QPointer>
#include <QString>
#include <array>

class ComboBox;
class Footer;
class Label;
class ListPicker;
class ScreenContext;

namespace platform {
class Picture;
}

// The survey of the session on show: four yes/no questions answered with answer buttons, a
// rating chosen from a list picker, and Submit, which sends the answers to the survey service
// and goes back to the session details once they are received. The form scrolls as a whole.
class SurveyScreen : public Screen {
public:
    explicit SurveyScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override { exitSurveyScreen(); }
    // The answers by question; -1 = not answered.
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

    void initSurvey();
    void exitSurveyScreen();

private:
    void buildWidgets();
    // The footer at its place for the display's height, and the form's scrolling down to it.
    void placeFooter();
    void showSession();
    void doRadioButtonPress(platform::TouchEvent& touch);
    void doRadioButtonRelease(platform::TouchEvent& touch);
    void doComboClick();
    void doListingClick(const QString& label, int index);
    void doFooterDone();
    void submitSurvey();
    void surveyIOErrorHandler();
    static void nameForScreenReaders(platform::Picture& button, const QString& question,
                                     const QString& answer);
    platform::Picture& answerButton(int group, bool yes);

    ScreenContext& m_context;
    surveyService::Answers m_answers{-1, -1, -1, -1, -1};
    QString m_query;
    std::array<QPointer<Label>, 5> m_questionLabels;
    QPointer<ComboBox> m_ratingScale;
    QPointer<ListPicker> m_ratingListing;
    QPointer<Footer> m_ftr;
    QPointer<platform::Picture> m_pressedRB;
    QPointer<platform::Picture> m_releasedRB;
    // The showing of the survey, so that a submission answered after it was left is ignored.
    platform::Stage::Showing m_showing = 0;
    // A submission of this showing is under way: Submit waits for its outcome.
    bool m_sending = false;
};
