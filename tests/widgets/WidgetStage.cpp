/*
 * Builds the world a widget test runs in and turns taps and typed text into touch and key calls on
 * its stage. The constructor gathers the problems of loading and checking the skins before it
 * settles readiness, so a test asks ready() first.
 */
#include "WidgetStage.h"

#include "input/KeyEvent.h"

#include <QDateTime>
#include <cstdio>

namespace {
QString packagePath(const char* folder) {
    return qEnvironmentVariable("QUILLON_PACKAGE") + '/' + QLatin1String(folder);
}
} // namespace

WidgetStage::WidgetStage(QSize size)
    : m_pictures(packagePath("pictures"))
    , m_layouts(packagePath("layouts"), m_pictures)
    , m_stage(size)
    , m_clock(QDateTime(QDate(2012, 4, 16), QTime(9, 30)))
    , m_fades(platform::Tweens::Property::Opacity, m_clock)
    , m_kit{m_layouts, m_stage, m_fades}
    , m_screen(new platform::Element(QStringLiteral("screen"))) {
    m_stage.setScreen(m_screen);
    QStringList problems = m_layouts.load();
    for (const platform::LayoutNeeds& needs : WidgetKit::skinNeeds())
        problems << m_layouts.check(needs);
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    m_ready = problems.isEmpty();
}

void WidgetStage::tap(QPointF at) {
    press(at);
    release(at);
}

void WidgetStage::type(const QString& text) {
    for (const QChar ch : text) {
        // The key code stays 0 and the character travels as text, so a key without text, such as
        // Backspace, has to be sent to the stage by hand.
        platform::KeyEvent key{QString(), QString(ch), 0, false};
        m_stage.keyDown(key);
    }
}

QPointF centreOf(const platform::Element& element) {
    return element.screenPosition() + QPointF(element.width() / 2, element.height() / 2);
}
