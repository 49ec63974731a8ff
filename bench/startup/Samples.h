#pragma once

#include <vector>

// The figures of repeated runs of one case.
struct Summary {
    double median = 0;
    double p90 = 0;
};

// The median, and the 90th percentile by nearest rank, of a non-empty sample.
Summary summarize(std::vector<double> values);
