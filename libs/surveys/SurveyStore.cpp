#include "SurveyStore.h"

#include "PostgresSurveyStore.h"
#include "SqliteSurveyStore.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace surveys {

namespace {

// A field as CSV writes it: in quotes, with its quotes doubled, when it holds a separator, a
// quote or a line break.
std::string csvField(const char* text) {
    std::string value = text == nullptr ? std::string() : std::string(text);
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

int defaultConnections() {
    // The cores this process may run on, not those of the machine: a server pinned to two cores
    // (taskset, a container's cpuset) has no use for a connection per core it cannot run on.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 2, 16);
}

bool isPostgresUri(const std::string& location) {
    return startsWith(location, "postgresql://") || startsWith(location, "postgres://");
}

std::string maskedLocation(const std::string& location) {
    if (!isPostgresUri(location))
        return location;
    const std::size_t authority = location.find("://") + 3;
    std::size_t authorityEnd = location.find_first_of("/?", authority);
    if (authorityEnd == std::string::npos)
        authorityEnd = location.size();
    std::string masked = location.substr(0, authority);
    // user:password@host — only the last '@' ends the user part, a password may hold one.
    const std::size_t at = location.rfind('@', authorityEnd - 1);
    if (at != std::string::npos && at >= authority) {
        const std::string user = location.substr(authority, at - authority);
        const std::size_t colon = user.find(':');
        masked += (colon == std::string::npos ? user : user.substr(0, colon) + ":*") + '@';
        masked += location.substr(at + 1, authorityEnd - at - 1);
    } else {
        masked += location.substr(authority, authorityEnd - authority);
    }
    const std::size_t queryStart = location.find('?', authorityEnd);
    masked += location.substr(authorityEnd, (queryStart == std::string::npos ? location.size() : queryStart) -
                                                authorityEnd);
    if (queryStart == std::string::npos)
        return masked;
    // Any parameter may carry a secret (password=, sslpassword=): only the names are shown.
    char separator = '?';
    std::size_t begin = queryStart + 1;
    while (begin <= location.size()) {
        const std::size_t end = std::min(location.find('&', begin), location.size());
        const std::string field = location.substr(begin, end - begin);
        const std::size_t equals = field.find('=');
        masked += separator + (equals == std::string::npos ? field : field.substr(0, equals) + "=*");
        separator = '&';
        begin = end + 1;
    }
    return masked;
}

std::vector<std::string> storedColumns() {
    std::vector<std::string> names{"receivedAt"};
    for (const SurveyField& field : kSurveyFields)
        names.emplace_back(field.name);
    return names;
}

namespace {

// The store of either kind, as the one interface.
template <typename Store>
Outcome<std::unique_ptr<SurveyStore>> opened(Outcome<std::unique_ptr<Store>> store) {
    if (!store)
        return Outcome<std::unique_ptr<SurveyStore>>::failure(store.problem());
    return std::unique_ptr<SurveyStore>(std::move(store).value());
}

} // namespace

Outcome<std::unique_ptr<SurveyStore>> SurveyStore::open(const std::string& location, int connections) {
    if (isPostgresUri(location))
        return opened(PostgresSurveyStore::open(location, connections));
    return opened(SqliteSurveyStore::open(location));
}

Done SurveyStore::read(const std::string& location, const SurveyRowSink& row) {
    if (isPostgresUri(location))
        return PostgresSurveyStore::read(location, row);
    return SqliteSurveyStore::read(location, row);
}

Done SurveyStore::exportCsv(const std::string& location, std::FILE* out) {
    std::string line;
    for (const std::string& name : storedColumns()) {
        if (!line.empty())
            line += ',';
        line += name;
    }
    line += '\n';
    // The header goes out with the first survey, or once the reading is done: a store that
    // cannot be read writes nothing at all.
    bool headerWritten = false;
    bool written = true;
    auto write = [&](const std::string& text) {
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        return written;
    };
    const std::string header = line;
    Done read = SurveyStore::read(location, [&](const StoredSurvey& survey) {
        if (!headerWritten)
            headerWritten = write(header);
        line.clear();
        for (std::size_t i = 0; i < survey.size(); ++i) {
            if (i > 0)
                line += ',';
            line += csvField(survey[i]);
        }
        return write(line + '\n');
    });
    if (read && !headerWritten)
        write(header);
    if (!written || std::fflush(out) != 0)
        return Done::failure("cannot write the export");
    return read;
}

} // namespace surveys
