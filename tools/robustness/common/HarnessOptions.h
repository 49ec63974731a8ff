#pragma once

#include "CommandLineRules.h"

#include <QString>
#include <QStringList>

// What the harness tools' command lines share: the programs and package of the tool's own build,
// each of which an option can replace, and whole numbers as option values.
struct HarnessPrograms {
    QString app = QStringLiteral(QUILLON_APP_BINARY);
    QString package = QStringLiteral(QUILLON_PACKAGE);
    QString server = QStringLiteral(QUILLON_SERVER_BINARY);

    static QList<platform::CommandLineOption> options() {
        using platform::CommandLineOption;
        return {CommandLineOption::withValue("app"), CommandLineOption::withValue("package"),
                CommandLineOption::withValue("server")};
    }
    // Takes --app, --package and --server where the line gives them.
    void take(const platform::ParsedCommandLine& line) {
        for (auto [name, field] :
             {std::pair{"app", &app}, std::pair{"package", &package}, std::pair{"server", &server}}) {
            if (line.isSet(QLatin1String(name)))
                *field = line.value(QLatin1String(name));
        }
    }
};

// The whole number an option gives, from `least` to `most`, or `fallback` when the line does not
// give it; fails with a one-line problem that names the option.
inline platform::Outcome<quint64> wholeNumber(const platform::ParsedCommandLine& line, const char* name,
                                              quint64 least, quint64 most, quint64 fallback) {
    if (!line.isSet(QLatin1String(name)))
        return fallback;
    const QString value = line.value(QLatin1String(name));
    bool ok = false;
    const quint64 number = value.toULongLong(&ok);
    if (!ok || number < least || number > most)
        return platform::Outcome<quint64>::failure(
            QStringLiteral("--%1 needs a whole number from %2 to %3, not '%4'")
                .arg(QLatin1String(name))
                .arg(least)
                .arg(most)
                .arg(value));
    return number;
}
