#pragma once

#include "Outcome.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace server {

// The largest badge number: the app keeps the number as a double, which holds every whole
// number up to 2^53 exactly.
constexpr std::int64_t kLargestBadgeNumber = (std::int64_t{1} << 53) - 1;

// The registered badge numbers, read once at start from a file of one number per line (blank
// lines and lines starting with '#' are skipped) and never changed after, so that any number of
// threads may ask at once.
class BadgeList {
public:
    // Fails with the problem in one line when the file cannot be read or a line is no badge
    // number.
    static platform::Outcome<BadgeList, std::string> load(const std::string& file);

    bool contains(std::int64_t number) const { return m_numbers.count(number) > 0; }
    std::size_t size() const { return m_numbers.size(); }

private:
    std::unordered_set<std::int64_t> m_numbers;
};

} // namespace server
