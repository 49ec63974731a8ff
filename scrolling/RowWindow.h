#pragma once

#include <QPointer>
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace platform {
class Element;
} // namespace platform

// The rows of a long list, kept as elements only near the screen. As the list moves, the rows
// that come within reach of the screen are built and those far from it are dropped, so that
// building a day, a frame of the moving list and the memory the list holds depend on the
// screen, not on the length of the list. Rows are built afresh each time they come near and
// never reused. The list measures and takes touches as if it held every row, and when the tree
// is read out (the driver's dump) every row is listed in order, the ones not kept built by the
// same builder for the moment they are read.
class RowWindow {
public:
    // The row at a position of the list, filled from its record, named, placed at its position
    // and listening for its taps.
    using Builder = std::function<platform::Element*(std::size_t position)>;

    // Rows stand `pitch` pixels apart, the first at the top of the list.
    explicit RowWindow(double pitch)
        : m_pitch(pitch) {}
    RowWindow(const RowWindow&) = delete;
    RowWindow& operator=(const RowWindow&) = delete;

    // Shows `count` rows in the list, on a screen `screenHeight` pixels high: the rows near the
    // screen, where the list stands now, are built at once.
    void fill(platform::Element& list, std::size_t count, double screenHeight, Builder build);
    // The same for rows of several heights (headings among rows): they stand at `tops`, from
    // the first at 0 down, and the list is `span` pixels tall.
    void fillAt(platform::Element& list, std::vector<double> tops, double span, double screenHeight,
                Builder build);
    // Takes every kept row out of the list; the list then shows none.
    void clear();
    std::size_t count() const { return m_count; }
    // Where the row at `position` stands in the list.
    double top(std::size_t position) const {
        return m_tops.empty() ? m_pitch * static_cast<double>(position) : m_tops[position];
    }

private:
    struct Range {
        std::size_t first;
        std::size_t last; // one past
    };
    // The rows that meet the screen widened by `margin` pixels above and below.
    Range near(double margin) const;
    void start(platform::Element& list, std::size_t count, double screenHeight, Builder build);
    // The position of the last row whose top lies at or above `y`, in 0 to the count.
    std::size_t rowAt(double y) const;
    void follow();
    void listAll(const std::function<void(const platform::Element&)>& visit) const;

    double m_pitch;
    // The rows' tops, when they are not a pitch apart.
    std::vector<double> m_tops;
    double m_span = 0;
    QPointer<platform::Element> m_list;
    std::size_t m_count = 0;
    double m_screenHeight = 0;
    Builder m_build;
    // The kept rows, at positions m_first, m_first + 1, ...
    std::size_t m_first = 0;
    std::deque<platform::Element*> m_rows;
};
