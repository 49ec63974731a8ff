#pragma once

#include "CommandLineRules.h"

#include <QString>
#include <QStringList>
#include <limits>

// What the harness tools' command lines share: the programs and package of the tool's own build,
// each of which an option can replace.
struct HarnessPrograms {
    QString app = QStringLiteral(QUILLON_APP_BINARY);
    QString package = QStringLiteral(QUILLON_PACKAGE);
    QString server = QStringLiteral(QUILLON_SERVER_BINARY);

    // Takes --app, --package and --server where the line gives them.
    void take(const platform::ParsedCommandLine& line) {
        for (auto [name, field] :
             {std::pair{"app", &app}, std::pair{"package", &package}, std::pair{"server", &server}}) {
            if (line.isSet(QLatin1String(name)))
                *field = line.value(QLatin1String(name));
        }
    }
};

// A harness tool's command line, read by the rules every command line of the house follows: its
// own options, and --app, --package and --server, which go into `programs`.
inline platform::Outcome<platform::ParsedCommandLine>
readHarnessLine(const QStringList& arguments, const QList<platform::CommandLineOption>& own,
                HarnessPrograms& programs) {
    using platform::CommandLineOption;
    auto read = platform::readCommandLine(arguments.mid(1),
                                          QList<CommandLineOption>{CommandLineOption::withValue("app"),
                                                                   CommandLineOption::withValue("package"),
                                                                   CommandLineOption::withValue("server")} +
                                              own);
    if (read)
        programs.take(read.value());
    return read;
}

// Takes the whole number an option gives, of at least `least`, into `number`, which keeps its
// default when the line does not give one; fails with a one-line problem that names the option.
template <typename Number>
platform::Done takeWholeNumber(const platform::ParsedCommandLine& line, const char* name, Number least,
                               Number& number) {
    if (!line.isSet(QLatin1String(name)))
        return {};
    const QString value = line.value(QLatin1String(name));
    bool ok = false;
    const quint64 given = value.toULongLong(&ok);
    const auto most = static_cast<quint64>(std::numeric_limits<Number>::max());
    if (!ok || given < static_cast<quint64>(least) || given > most)
        return platform::Done::failure(QStringLiteral("--%1 needs a whole number from %2 to %3, not '%4'")
                                           .arg(QLatin1String(name))
                                           .arg(least)
                                           .arg(most)
                                           .arg(value));
    number = static_cast<Number>(given);
    return {};
}
