/*
 * Holds a command line to the house rules word by word, and lets Qt's parser read it only once
 * firstProblem finds nothing wrong. readCommandLine puts the help option before the program's own
 * and gives that one list to both passes. They must agree on which words are options and which are
 * values, or the checks would cover a different reading from the one the program gets.
 */
#include "CommandLineRules.h"

#include "OneLine.h"

#include <QSet>
#include <cstdio>

namespace platform {

namespace {

const CommandLineOption kHelp{{QStringLiteral("help"), QStringLiteral("h")}, false};

QString spelling(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The pointer leads into `options` and serves firstProblem as the option's identity, so "-h
// --help" counts as one option given twice.
const CommandLineOption* named(const QList<CommandLineOption>& options, const QString& name) {
    for (const CommandLineOption& option : options) {
        if (option.names.contains(name))
            return &option;
    }
    return nullptr;
}

QString strayWord(const QString& word) {
    return QStringLiteral("takes no argument '%1' (see --help)").arg(word);
}

// The first word, in order, that breaks the rules, and how; an empty text when none does.
QString firstProblem(const QStringList& words, const QList<CommandLineOption>& options, Arguments arguments) {
    QSet<const CommandLineOption*> given;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("--")) {
            // After "--" no word is checked as an option: "-- extra" is refused for 'extra' when
            // arguments do not belong, while a closing "--" passes.
            const bool stray = arguments == Arguments::None && i + 1 < words.size();
            return stray ? strayWord(words.at(i + 1)) : QString();
        }
        const bool twoDashes = word.startsWith(QLatin1String("--"));
        if (!twoDashes && (word.size() < 2 || !word.startsWith('-'))) {
            if (arguments == Arguments::None)
                return strayWord(word);
            continue;
        }
        const QString body = word.mid(twoDashes ? 2 : 1);
        const qsizetype equals = body.indexOf('=');
        // Without "=", `equals` is -1 and left() gives the whole body; "screen=480x800" gives 6,
        // and so "screen".
        const QString name = body.left(equals);
        // One dash for a name of one letter, two for any other.
        const CommandLineOption* option = twoDashes == (name.size() > 1) ? named(options, name) : nullptr;
        // Only the dashes and the name are put together again, so "--colour=red" is told as
        // '--colour' and the text after "=" stays out of the message.
        if (option == nullptr)
            return QStringLiteral("unknown option '%1' (see --help)")
                .arg(word.left(word.size() - body.size()) + name);
        const QString shown = spelling(option->names.first());
        if (given.contains(option))
            return QStringLiteral("%1 is given twice").arg(shown);
        given.insert(option);
        if (!option->takesValue) {
            if (equals >= 0)
                return QStringLiteral("%1 takes no value, not '%2'").arg(shown, word);
            continue;
        }
        // Taking the next word also moves `i` past it, so the loop does not judge the value as a
        // word of its own; "-5" can be a value.
        QString value;
        if (equals >= 0)
            value = body.mid(equals + 1);
        else if (i + 1 < words.size())
            value = words.at(++i);
        else
            return QStringLiteral("%1 needs a value").arg(shown);
        if (value.isEmpty())
            return QStringLiteral("%1 needs a value, not an empty text").arg(shown);
        // An option whose value was left out would otherwise take the next option as its value.
        if (value.startsWith(QLatin1String("--")))
            return QStringLiteral("%1 needs a value, not '%2', which starts with --").arg(shown, value);
    }
    return {};
}

} // namespace

Outcome<ParsedCommandLine> readCommandLine(const QStringList& words, const QList<CommandLineOption>& options,
                                           Arguments arguments) {
    const QList<CommandLineOption> known = QList<CommandLineOption>{kHelp} + options;
    if (const QString problem = firstProblem(words, known, arguments); !problem.isEmpty())
        return Outcome<ParsedCommandLine>::failure(oneLine(problem));
    auto parser = std::make_unique<QCommandLineParser>();
    for (const CommandLineOption& option : known) {
        QCommandLineOption qtOption(option.names);
        // The value name is what makes Qt's option take a value; without one it is a flag.
        if (option.takesValue)
            qtOption.setValueName(QStringLiteral("value"));
        parser->addOption(qtOption);
    }
    // The parser wants the program's name before the words.
    if (!parser->parse(QStringList{QString()} + words))
        return Outcome<ParsedCommandLine>::failure(oneLine(parser->errorText()));
    return ParsedCommandLine(std::move(parser));
}

// Only writes and returns: ending the program with the status is left to the caller.
int refuseCommandLine(const QString& program, const QString& problem) {
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(),
                 oneLine(problem).toLocal8Bit().constData());
    return kBadCommandLine;
}

} // namespace platform
