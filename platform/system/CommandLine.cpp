/*
 * Turns the program's arguments into a filled set of options or a one-line problem. A shared
 * reader first sorts the arguments by the option names listed here; the size, scale, network and
 * time are then checked in turn, and the first bad one ends the parse. Whether the folders and
 * files exist is not checked, so a wrong path passes. The help text is written by hand and has to
 * follow the option list and the limits.
 */
#include "system/CommandLine.h"

#include "CommandLineRules.h"
#include "OneLine.h"
#include "system/NetworkInfo.h"

#include <QRegularExpression>

namespace platform {

namespace {

// Both limits are themselves allowed. The help text and the refusal below repeat them as plain
// text.
constexpr double kSmallestScale = 1;
constexpr double kLargestScale = 4;

} // namespace

QString CommandLine::usage() {
    return QStringLiteral(
        "usage: quillon-guide [options]\n"
        "  --screen WxH        device full-screen size (default: the screen, or a 480x800 window)\n"
        "  --scale F           device pixel ratio from 1 to 4 (default: what the screen reports)\n"
        "  --storage DIR       private storage folder\n"
        "  --package DIR       app package folder with the databases, layouts and pictures\n"
        "  --settings FILE     INI file with the settings\n"
        "  --network SPEC      NAME:up / NAME:down, comma-separated, or none: no network at all\n"
        "  --now TIME          start a virtual clock at YYYY-MM-DDTHH:MM:SS local time\n"
        "  --script FILE       run the scripted driver (- for standard input), offscreen\n"
        "  --show              show the window while a script runs\n"
        "  --offscreen         run without a display\n"
        "  --help              this text\n");
}

Outcome<CommandLine> CommandLine::parse(const QStringList& arguments) {
    const auto valued = CommandLineOption::withValue;
    const auto flag = CommandLineOption::flag;
    // The first argument is the program's own name, so it is dropped. Asking for help needs no
    // entry here; the reader reports it by itself.
    const auto read =
        readCommandLine(arguments.mid(1), {valued("screen"), valued("scale"), valued("storage"),
                                           valued("package"), valued("settings"), valued("network"),
                                           valued("now"), valued("script"), flag("show"), flag("offscreen")});
    if (!read)
        return Outcome<CommandLine>::failure(read.problem());
    const ParsedCommandLine& line = read.value();
    const auto refused = [](const QString& problem, const QString& value) {
        return Outcome<CommandLine>::failure(oneLine(problem.arg(value)));
    };
    CommandLine cl;
    cl.help = line.helpAsked();
    cl.show = line.isSet(QStringLiteral("show"));
    cl.offscreen = line.isSet(QStringLiteral("offscreen"));
    cl.storageDir = line.value(QStringLiteral("storage"));
    cl.packageDir = line.value(QStringLiteral("package"));
    cl.settingsFile = line.value(QStringLiteral("settings"));
    cl.script = line.value(QStringLiteral("script"));
    if (line.isSet(QStringLiteral("screen"))) {
        // Two to five digits without a leading zero, so toInt cannot overflow; the limit of 10000
        // comes after. 9x800 fails the pattern, 10001x800 the limit.
        static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$"));
        const QString value = line.value(QStringLiteral("screen"));
        const auto m = size.match(value);
        if (!m.hasMatch() || m.captured(1).toInt() > 10000 || m.captured(2).toInt() > 10000)
            return refused(
                QStringLiteral("--screen must be WIDTHxHEIGHT in pixels, such as 480x800, not \"%1\""),
                value);
        cl.screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        // A given 480x800 equals the default size, so only this flag tells the two apart.
        cl.screenGiven = true;
    }
    if (line.isSet(QStringLiteral("scale"))) {
        // Plain decimals only: no exponent, sign, blank or "nan" slips through toDouble.
        static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,6})?$"));
        const QString value = line.value(QStringLiteral("scale"));
        const double ratio = value.toDouble();
        // The number counts only when the pattern matches too: 1.5 passes both, 1e0 fails the
        // pattern, and 0.5 and 4.01 fit the pattern but fall outside the range.
        if (!decimal.match(value).hasMatch() || ratio < kSmallestScale || ratio > kLargestScale)
            return refused(
                QStringLiteral(
                    "--scale must be a device pixel ratio from 1 to 4, such as 2 or 1.5, not \"%1\""),
                value);
        cl.scale = ratio;
    }
    if (line.isSet(QStringLiteral("network"))) {
        const QString value = line.value(QStringLiteral("network"));
        // Parsed only as a check; the result is dropped and the text itself is kept.
        if (!FixedNetworkInfo::parse(value))
            return refused(
                QStringLiteral(
                    "--network must be none or NAME:up/NAME:down items separated by commas, not \"%1\""),
                value);
        cl.network = value;
    }
    if (line.isSet(QStringLiteral("now"))) {
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
        const QString value = line.value(QStringLiteral("now"));
        const QDateTime t = QDateTime::fromString(value, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // The pattern fixes the number of digits, and the validity check refuses days that do not
        // exist: 2012-02-30T10:00:00 fits the pattern but gives an invalid time.
        if (!form.match(value).hasMatch() || !t.isValid())
            return refused(QStringLiteral("--now must be a local time YYYY-MM-DDTHH:MM:SS, not \"%1\""),
                           value);
        cl.now = t;
    }
    return cl;
}

} // namespace platform
