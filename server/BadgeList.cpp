/*
 * Reads a badge file line by line into a set and gives up at the first bad line, so a caller gets
 * either the complete list or the reason there is none.
 */
#include "BadgeList.h"

#include "WholeNumber.h"

#include <fstream>

namespace server {

platform::Outcome<BadgeList, std::string> BadgeList::load(const std::string& file) {
    using Loaded = platform::Outcome<BadgeList, std::string>;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Loaded::failure("badge list '" + file + "' cannot be read");
    BadgeList list;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const auto badge = wholeNumber(line, 1, kLargestBadgeNumber);
        if (!badge)
            return Loaded::failure("badge list '" + file + "' line " + std::to_string(number) +
                                   " is not a badge number from 1 to " + std::to_string(kLargestBadgeNumber));
        list.m_numbers.insert(*badge);
    }
    // getline stops on a read error just as it does at the end of the file; without this check a
    // shortened list would pass for a whole one.
    if (in.bad())
        return Loaded::failure("badge list '" + file + "' cannot be read");
    return list;
}

} // namespace server
