/*
 * Sorts its own copy of a sample and reads the median and a nearest-rank 90th percentile from it.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>

Summary summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // For 15 values the rank is ceil(13.5) = 14, which is index 13.
    const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(n)));
    return {median, values[std::max<std::size_t>(rank, 1) - 1]};
}
