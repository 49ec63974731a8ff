#include "CreditsScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "display/TextField.h"
#include "system/UriOpener.h"

using platform::ElementKind;
using platform::InputKind;
using platform::TouchEvent;

namespace {

// A new browser window for the web pages; the mail composer takes no window name.
const QString kNewWindow = QStringLiteral("_blank");

// Each link: its element, the text that shows its address, its click handler and the setting
// it opens.
struct Link {
    const char* element;
    const char* addressText;
    const char* handler;
    QString platform::Settings::*address;
    void (CreditsScreen::*open)(TouchEvent&);
};
constexpr Link kLinks[] = {
    {"contactBlog", "contactBlogAddress_txt", "goBlog", &platform::Settings::creditsBlog,
     &CreditsScreen::goBlog},
    {"contactEmail", "contactEmailAddress_txt", "sendEmail", &platform::Settings::creditsEmail,
     &CreditsScreen::sendEmail},
    {"contactTwitter", "contactTwitterAddress_txt", "goTwitter", &platform::Settings::creditsTwitter,
     &CreditsScreen::goTwitter},
};

// The mail composer's address: the subject as written, its spaces not percent-encoded.
QString mailUri(const QString& address) {
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=Quillon 2012 App");
}

} // namespace

// The header and the footer are placed by the layout alone; they are declared so that a layout
// without them is refused at the start.
const platform::LayoutNeeds CreditsScreen::kNeeds{QStringLiteral("about"),
                                                  false,
                                                  {{"creditsHeader", ElementKind::Group},
                                                   {"contactEmail", ElementKind::Group},
                                                   {"contactBlog", ElementKind::Group},
                                                   {"contactTwitter", ElementKind::Group},
                                                   {"creditsFooter", ElementKind::Group},
                                                   {"contactEmailAddress_txt", ElementKind::Text},
                                                   {"contactBlogAddress_txt", ElementKind::Text},
                                                   {"contactTwitterAddress_txt", ElementKind::Text}}};

// The layout stands the five blocks by their middles at the middle of the screen and the
// footer 150 px above the bottom ("adapt": "middle", "bottom"). Unlike the other screens, the
// credits leave the keyboard focus as they find it.
void CreditsScreen::enter() {
    const platform::Settings& settings = m_context.services().settings;
    for (const Link& link : kLinks) {
        m_context.text(QLatin1String(link.addressText)).setText(settings.*link.address);
        m_context.element(QLatin1String(link.element))
            .listen(InputKind::Click, QLatin1String(link.handler),
                    [this, &link](TouchEvent& t) { (this->*link.open)(t); });
    }
}

void CreditsScreen::goBlog(TouchEvent&) {
    m_context.services().uris.open(m_context.services().settings.creditsBlog, kNewWindow);
}

void CreditsScreen::sendEmail(TouchEvent&) {
    m_context.services().uris.open(mailUri(m_context.services().settings.creditsEmail), QString());
}

void CreditsScreen::goTwitter(TouchEvent&) {
    m_context.services().uris.open(m_context.services().settings.creditsTwitter, kNewWindow);
}

void CreditsScreen::exitAboutScreen() {
    for (const Link& link : kLinks)
        m_context.element(QLatin1String(link.element))
            .unlisten(InputKind::Click, QLatin1String(link.handler));
    m_context.showScreen(QStringLiteral("main"));
}
