#include "CommandLine.h"

#include <cstdio>

CommandLine parseCommandLine(const QStringList& words, const QSet<QString>& optionNames,
                             const QSet<QString>& flagNames) {
    CommandLine line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        if (!word.startsWith(QLatin1String("--")) || word == QLatin1String("--")) {
            line.positional << word;
            continue;
        }
        if (flagNames.contains(word)) {
            if (line.flags.contains(word)) {
                line.problem = QStringLiteral("%1 is given twice").arg(word);
                return line;
            }
            line.flags.insert(word);
            continue;
        }
        const qsizetype equals = word.indexOf('=');
        const QString name = word.left(equals);
        if (flagNames.contains(name)) {
            line.problem = QStringLiteral("%1 takes no value").arg(name);
            return line;
        }
        if (!optionNames.contains(name)) {
            line.problem = QStringLiteral("unknown option '%1' (see --help)").arg(name);
            return line;
        }
        QString value;
        if (equals >= 0) {
            value = word.mid(equals + 1);
        } else if (i + 1 < words.size() && !words.at(i + 1).startsWith(QLatin1String("--"))) {
            value = words.at(++i);
        } else {
            line.problem = QStringLiteral("%1 needs a value").arg(name);
            return line;
        }
        if (value.isEmpty()) {
            line.problem = QStringLiteral("%1 needs a value, not an empty text").arg(name);
            return line;
        }
        if (line.options.contains(name)) {
            line.problem = QStringLiteral("%1 is given twice").arg(name);
            return line;
        }
        line.options.insert(name, value);
    }
    return line;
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
    return failed(command, problem, 2);
}

void warn(const QString& command, const QString& text) {
    failed(command, QStringLiteral("warning: ") + text, 0);
}
