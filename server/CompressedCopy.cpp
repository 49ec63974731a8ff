/*
 * Holds one lock through comparing, reading and compressing, and reuses the kept result only while
 * the version matches and is settled; that result may be empty, so a file gzip cannot shrink is
 * not compressed again.
 */
#include "CompressedCopy.h"

#include "ContentCoding.h"

#include <algorithm>
#include <chrono>
#include <time.h>

namespace server {

namespace {

using namespace std::chrono_literals;

// Longer than the steps in which file systems keep a file's times.
constexpr auto kTimeStep = 2s;

std::chrono::nanoseconds sinceEpoch(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileVersion::operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

std::shared_ptr<const std::string>
CompressedCopy::of(const FileVersion& version, const std::function<std::optional<std::string>()>& content) {
    const std::lock_guard lock(m_making);
    if (m_version == version && m_settled)
        return m_gzip;
    m_gzip.reset();
    m_version.reset();
    // Taken before the reading: a settled version's times lie over 2 s earlier, so a write during
    // the reading gets a new time.
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    const std::optional<std::string> text = content();
    if (!text)
        return nullptr;
    std::optional<std::string> gzip = gzipped(*text);
    if (gzip && gzip->size() < text->size())
        m_gzip = std::make_shared<const std::string>(std::move(*gzip));
    m_version = version;
    // Changed at 10 s and read at 11 s, 12 < 11 fails and the next request makes the copy anew;
    // read at 13 s, it is kept.
    m_settled =
        std::max(sinceEpoch(version.modified), sinceEpoch(version.changed)) + kTimeStep < sinceEpoch(readAt);
    return m_gzip;
}

} // namespace server
