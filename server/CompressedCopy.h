#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace server {

// A version of a file on disk: which file it is, its size and when it last changed.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileVersion& other) const;
};

// The gzip form of one file, made once for each version of the file and kept until the file
// changes, so that clients that accept gzip cost one compression, not one each. A request that
// comes while the copy is being made waits for it rather than making its own. A file changed
// shortly before it was read may change again without a new time (file systems count time in
// steps), so its copy is made anew until the change lies well before the reading.
class CompressedCopy {
public:
    // The gzip form of the file at `version`, made from `content` when the version is not the
    // one kept; nothing when the content cannot be read, or gzip would not make it smaller.
    std::shared_ptr<const std::string> of(const FileVersion& version,
                                          const std::function<std::optional<std::string>()>& content);

private:
    std::mutex m_making;
    std::optional<FileVersion> m_version;
    bool m_settled = false; // the version's last change lies well before its reading
    std::shared_ptr<const std::string> m_gzip;
};

} // namespace server
