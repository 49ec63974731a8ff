#include "CreditsScreen.h"

#include "ScreenContext.h"
#include "display/TextField.h"
#include "system/Settings.h"

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::TextField;
using platform::TouchEvent;

namespace {

// The header and the footer are placed by the layout alone; they are declared so that a layout
// without them is refused at the start.
struct CreditsLayout : platform::LayoutNeeds {
    CreditsLayout()
        : LayoutNeeds{QStringLiteral("about")} {}
    Needed<Element> header{*this, "creditsHeader"};
    Needed<Element> email{*this, "contactEmail"};
    Needed<Element> blog{*this, "contactBlog"};
    Needed<Element> twitter{*this, "contactTwitter"};
    Needed<Element> footer{*this, "creditsFooter"};
    Needed<TextField> emailAddress{*this, "contactEmailAddress_txt"};
    Needed<TextField> blogAddress{*this, "contactBlogAddress_txt"};
    Needed<TextField> twitterAddress{*this, "contactTwitterAddress_txt"};
};
const CreditsLayout kLayout;

// A new browser window for the web pages; the mail composer takes no window name.
const QString kNewWindow = QStringLiteral("_blank");

// Each link: its element, the text that shows its address, its click handler and the setting
// it opens.
struct Link {
    const Needed<Element>& element;
    const Needed<TextField>& addressText;
    QString handler;
    QString platform::Settings::*address;
    void (CreditsScreen::*open)(TouchEvent&);
};
const Link kLinks[] = {
    {kLayout.blog, kLayout.blogAddress, QStringLiteral("goBlog"), &platform::Settings::creditsBlog,
     &CreditsScreen::goBlog},
    {kLayout.email, kLayout.emailAddress, QStringLiteral("sendEmail"), &platform::Settings::creditsEmail,
     &CreditsScreen::sendEmail},
    {kLayout.twitter, kLayout.twitterAddress, QStringLiteral("goTwitter"),
     &platform::Settings::creditsTwitter, &CreditsScreen::goTwitter},
};

// The mail composer's address: the subject as written, its spaces not percent-encoded.
QString mailUri(const QString& address) {
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=Quillon 2012 App");
}

} // namespace

const platform::LayoutNeeds& CreditsScreen::needs() const {
    return kLayout;
}

// The layout stands the five blocks by their middles at the middle of the screen and the
// footer 150 px above the bottom ("adapt": "middle", "bottom"). Unlike the other screens, the
// credits leave the keyboard focus as they find it.
void CreditsScreen::enter() {
    const platform::Settings& settings = m_context.settings();
    for (const Link& link : kLinks) {
        m_context.element(link.addressText).setText(settings.*link.address);
        m_context.element(link.element).listen(InputKind::Click, link.handler, [this, &link](TouchEvent& t) {
            (this->*link.open)(t);
        });
    }
}

void CreditsScreen::goBlog(TouchEvent&) {
    m_context.openUri(m_context.settings().creditsBlog, kNewWindow);
}

void CreditsScreen::sendEmail(TouchEvent&) {
    m_context.openUri(mailUri(m_context.settings().creditsEmail), QString());
}

void CreditsScreen::goTwitter(TouchEvent&) {
    m_context.openUri(m_context.settings().creditsTwitter, kNewWindow);
}

void CreditsScreen::exitAboutScreen() {
    for (const Link& link : kLinks)
        m_context.element(link.element).unlisten(InputKind::Click, link.handler);
    m_context.showScreen(ScreenId::Main);
}
