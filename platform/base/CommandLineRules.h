#pragma once

#include "Outcome.h"

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// The exit status of a command line that is refused, in every program of the house.
constexpr int kBadCommandLine = 2;

// An option of a command line: a flag ("--show") or an option with a value ("--screen WxH", or
// "--screen=WxH"). Names are given without their dashes; a name of one letter is a flag written
// with one dash ("-h"), any other name is written with two. Messages use the first name.
struct CommandLineOption {
    QStringList names;
    bool takesValue = false;

    static CommandLineOption withValue(const char* name) { return {{QLatin1String(name)}, true}; }
    static CommandLineOption flag(const char* name) { return {{QLatin1String(name)}, false}; }
};

// Whether words that are no option (file names, folders) belong on the command line.
enum class Arguments { None, Some };

// A command line as read by the rules that every program of the house follows, with Qt's parser
// doing the reading. Every command line knows -h and --help. Refused alike, in every program,
// with the same one-line problem:
//   an unknown option                 unknown option '--colour' (see --help)
//   an option given twice             --screen is given twice
//   an option without its value       --screen needs a value
//     (at the end of the line, as an empty text, or with the next option in its place:
//     "--storage --offscreen" and "--storage=--offscreen" give --storage no value)
//   a value given to a flag           --show takes no value, not '--show=yes'
//   a word where none belongs         takes no argument 'extra' (see --help)
// The first problem of the line, in the order of its words, is the one told. No message shows
// the value of an option that takes one (it may be a secret: a password in a database's address),
// unless that value is an option itself. After "--" every word is an argument. What a value must look like is
// the program's own rule.
class ParsedCommandLine {
public:
    bool helpAsked() const { return isSet(QStringLiteral("help")); }
    bool isSet(const QString& name) const { return m_parser->isSet(name); }
    // The option's value; empty when it was not given.
    QString value(const QString& name) const { return m_parser->value(name); }
    QStringList arguments() const { return m_parser->positionalArguments(); }

private:
    friend Outcome<ParsedCommandLine> readCommandLine(const QStringList&, const QList<CommandLineOption>&,
                                                      Arguments);
    explicit ParsedCommandLine(std::unique_ptr<QCommandLineParser> parser)
        : m_parser(std::move(parser)) {}

    std::unique_ptr<QCommandLineParser> m_parser;
};

// Reads the words after the program's name (or after the command's, for a program of several
// commands) by the rules above.
Outcome<ParsedCommandLine> readCommandLine(const QStringList& words, const QList<CommandLineOption>& options,
                                           Arguments arguments = Arguments::None);

// Writes "PROGRAM: PROBLEM" on one line of standard error and gives kBadCommandLine, the exit
// status of a refused command line.
int refuseCommandLine(const QString& program, const QString& problem);

} // namespace platform
