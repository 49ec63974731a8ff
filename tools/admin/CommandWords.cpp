#include "CommandWords.h"

#include <cstdio>

platform::Outcome<platform::ParsedCommandLine, int>
readCommandWords(const QString& command, const char* usage, const QStringList& words,
                 const QList<platform::CommandLineOption>& options, platform::Arguments arguments) {
    using Read = platform::Outcome<platform::ParsedCommandLine, int>;
    auto read = platform::readCommandLine(words, options, arguments);
    if (!read)
        return Read::failure(badInput(command, read.problem()));
    if (read->helpAsked()) {
        std::fputs(usage, stdout);
        return Read::failure(0);
    }
    return std::move(read).value();
}

int failed(const QString& command, const QString& problem, int status) {
    // One line, whatever the problem holds.
    QString line = problem;
    line.replace('\n', ' ').replace('\r', ' ');
    std::fprintf(stderr, "quillon-admin %s: %s\n", command.toLocal8Bit().constData(),
                 line.toLocal8Bit().constData());
    return status;
}

int badInput(const QString& command, const QString& problem) {
    return failed(command, problem, platform::kBadCommandLine);
}

void warn(const QString& command, const QString& text) {
    failed(command, QStringLiteral("warning: ") + text, 0);
}
