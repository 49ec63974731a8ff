#include "RowWindow.h"

#include "display/Element.h"

#include <algorithm>
#include <cmath>
#include <memory>

using platform::Element;

namespace {

// Rows are built this far beyond the screen. A cached list draws its bands up to three
// quarters of this beyond the screen (the band on the edge and the two drawn ahead of it), so
// every band is drawn with all of its rows present.
constexpr double kReach = 1024;
// Rows are dropped only beyond this distance, so that a list moved to and fro does not
// build and drop the same rows over and over.
constexpr double kKeep = 2048;
const QString kMoveKey = QStringLiteral("rowWindow");

} // namespace

void RowWindow::fill(Element& list, std::size_t count, double screenHeight, Builder build) {
    clear();
    m_tops.clear();
    start(list, count, screenHeight, std::move(build));
    // The list measures as the rows it would hold: as wide as a row, as tall as all of them.
    double rowWidth = 0;
    double rowHeight = 0;
    if (!m_rows.empty()) {
        rowWidth = m_rows.front()->width();
        rowHeight = m_rows.front()->height();
    } else if (count > 0) {
        const std::unique_ptr<Element> measured(m_build(0));
        rowWidth = measured->width();
        rowHeight = measured->height();
    }
    list.setSpan(rowWidth, count == 0 ? 0 : m_pitch * static_cast<double>(count - 1) + rowHeight);
}

void RowWindow::fillAt(Element& list, std::vector<double> tops, double span, double screenHeight,
                       Builder build) {
    clear();
    const std::size_t count = tops.size();
    m_tops = std::move(tops);
    m_span = span;
    start(list, count, screenHeight, std::move(build));
    double rowWidth = 0;
    if (!m_rows.empty()) {
        rowWidth = m_rows.front()->width();
    } else if (count > 0) {
        const std::unique_ptr<Element> measured(m_build(0));
        rowWidth = measured->width();
    }
    list.setSpan(rowWidth, span);
}

void RowWindow::start(Element& list, std::size_t count, double screenHeight, Builder build) {
    m_list = &list;
    m_count = count;
    m_screenHeight = screenHeight;
    m_build = std::move(build);
    // A list that this window no longer fills (a screen left, whose tree goes later) lists and
    // follows nothing.
    list.whenMoved(kMoveKey, [this, filled = &list] {
        if (m_list == filled)
            follow();
    });
    list.setChildLister([this, filled = &list](const Element::Visit& visit) {
        if (m_list == filled)
            listAll(visit);
    });
    follow();
}

void RowWindow::clear() {
    if (m_list) {
        for (Element* row : m_rows)
            m_list->removeChild(row);
    }
    m_rows.clear();
    m_first = 0;
    m_count = 0;
}

RowWindow::Range RowWindow::near(double margin) const {
    const double top = -m_list->screenPosition().y() - margin;
    const double bottom = top + m_screenHeight + 2 * margin;
    // A row meets the range when its top lies above the range's bottom and it reaches below the
    // range's top (a row reaches down to the next one's top).
    return {rowAt(top), std::min(m_count, rowAt(bottom) + 1)};
}

std::size_t RowWindow::rowAt(double y) const {
    if (m_tops.empty()) {
        const double p = std::floor(y / m_pitch);
        return static_cast<std::size_t>(std::clamp(p, 0.0, static_cast<double>(m_count)));
    }
    if (y >= m_span)
        return m_count;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return after == m_tops.begin() ? 0 : static_cast<std::size_t>(after - m_tops.begin()) - 1;
}

void RowWindow::follow() {
    if (!m_list || m_count == 0)
        return;
    const Range keep = near(kKeep);
    while (!m_rows.empty() && m_first < keep.first) {
        m_list->removeChild(m_rows.front());
        m_rows.pop_front();
        ++m_first;
    }
    while (!m_rows.empty() && m_first + m_rows.size() > keep.last) {
        m_list->removeChild(m_rows.back());
        m_rows.pop_back();
    }
    const Range want = near(kReach);
    if (m_rows.empty())
        m_first = want.first;
    // The list's children stay in the order of their positions.
    while (m_first > want.first) {
        --m_first;
        Element* row = m_build(m_first);
        m_list->addChildAt(row, 0);
        m_rows.push_front(row);
    }
    while (m_first + m_rows.size() < want.last) {
        Element* row = m_build(m_first + m_rows.size());
        m_list->addChild(row);
        m_rows.push_back(row);
    }
}

void RowWindow::listAll(const std::function<void(const Element&)>& visit) const {
    for (std::size_t position = 0; position < m_count; ++position) {
        if (position >= m_first && position < m_first + m_rows.size()) {
            visit(*m_rows[position - m_first]);
        } else {
            const std::unique_ptr<Element> row(m_build(position));
            visit(*row);
        }
    }
}
