#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the harness tools' command lines share: options given as "--name value" pairs, and the
// programs and package of the tool's own build, each of which an option can replace.
struct HarnessPrograms {
    QString app = QStringLiteral(QUILLON_APP_BINARY);
    QString package = QStringLiteral(QUILLON_PACKAGE);
    QString server = QStringLiteral(QUILLON_SERVER_BINARY);

    // Takes --app, --package or --server; false for any other name.
    bool take(const QString& name, const QString& value) {
        QString* field = name == QLatin1String("--app")       ? &app
                         : name == QLatin1String("--package") ? &package
                         : name == QLatin1String("--server")  ? &server
                                                              : nullptr;
        if (field)
            *field = value;
        return field != nullptr;
    }
};

// Hands every pair after the program's name to `take`; false when a name is left without its
// value or `take` refuses a pair.
inline bool readOptionPairs(const QStringList& arguments,
                            const std::function<bool(const QString& name, const QString& value)>& take) {
    if (arguments.size() % 2 != 1)
        return false;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (!take(arguments.at(i), arguments.at(i + 1)))
            return false;
    }
    return true;
}
