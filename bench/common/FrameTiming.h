#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <vector>

// What the frame benchmarks share: timing one step in microseconds, and a percentile of the
// times by nearest rank.
template <typename F> double micros(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}
