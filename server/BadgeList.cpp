/*
 * Reads the file line by line into a set and stops at the first bad line, so a caller gets the
 * whole list or none of it.
 */
#include "BadgeList.h"

#include "WholeNumber.h"

#include <fstream>

namespace server {

std::optional<BadgeList> BadgeList::load(const std::string& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "badge list '" + file + "' cannot be read";
        return std::nullopt;
    }
    BadgeList list;
    std::string line;
    // Skipped lines are counted too, so the number reported matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const auto badge = wholeNumber(line, 1, kLargestBadgeNumber);
        if (!badge) {
            problem = "badge list '" + file + "' line " + std::to_string(number) +
                      " is not a badge number from 1 to " + std::to_string(kLargestBadgeNumber);
            return std::nullopt;
        }
        list.m_numbers.insert(*badge);
    }
    // A read error ends the loop just as the end of the file does; without this test a list cut
    // short would be returned.
    if (in.bad()) {
        problem = "badge list '" + file + "' cannot be read";
        return std::nullopt;
    }
    return list;
}

} // namespace server
