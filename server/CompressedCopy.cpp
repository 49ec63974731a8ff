#include "CompressedCopy.h"

#include "ContentCoding.h"

namespace server {

namespace {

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
    if (m_version == version)
        return m_gzip;
    m_gzip.reset();
    m_version.reset();
    const std::optional<std::string> text = content();
    if (!text)
        return nullptr;
    std::optional<std::string> gzip = gzipped(*text);
    if (gzip && gzip->size() < text->size())
        m_gzip = std::make_shared<const std::string>(std::move(*gzip));
    m_version = version;
    return m_gzip;
}

} // namespace server
