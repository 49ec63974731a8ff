#include "system/CommandLine.h"

#include "system/NetworkInfo.h"

#include <QRegularExpression>

namespace platform {

namespace {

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
    QString problem;
    CommandLine cl;
    const QStringList valued{"--screen",   "--scale",   "--storage", "--package",
                             "--settings", "--network", "--now",     "--script"};
    for (int i = 1; i < arguments.size(); ++i) {
        QString option = arguments.at(i);
        QString value;
        const qsizetype eq = option.indexOf('=');
        const bool inlineValue = option.startsWith("--") && eq > 0;
        if (inlineValue) {
            value = option.mid(eq + 1);
            option = option.left(eq);
        }
        if (option == "--show" || option == "--offscreen" || option == "--help" || option == "-h") {
            if (inlineValue) {
                problem = QStringLiteral("option %1 takes no value").arg(option);
                return Outcome<CommandLine>::failure(problem);
            }
            cl.show |= option == "--show";
            cl.offscreen |= option == "--offscreen";
            cl.help |= option == "--help" || option == "-h";
            continue;
        }
        if (!valued.contains(option)) {
            problem = QStringLiteral("unknown option %1 (see --help)").arg(arguments.at(i));
            return Outcome<CommandLine>::failure(problem);
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                problem = QStringLiteral("option %1 needs a value").arg(option);
                return Outcome<CommandLine>::failure(problem);
            }
            value = arguments.at(++i);
        }
        // An option whose value was left out would otherwise take the next option as its value.
        if (value.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("option %1 needs a value, not \"%2\", which starts with --")
                          .arg(option, value);
            return Outcome<CommandLine>::failure(problem);
        }
        if (option == "--screen") {
            static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$"));
            const auto m = size.match(value);
            if (!m.hasMatch() || m.captured(1).toInt() > 10000 || m.captured(2).toInt() > 10000) {
                problem =
                    QStringLiteral("--screen must be WIDTHxHEIGHT in pixels, such as 480x800, not \"%1\"")
                        .arg(value);
                return Outcome<CommandLine>::failure(problem);
            }
            cl.screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            cl.screenGiven = true;
        } else if (option == "--scale") {
            // Plain decimals only: no exponent, sign, blank or "nan" slips through toDouble.
            static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,6})?$"));
            const double ratio = value.toDouble();
            if (!decimal.match(value).hasMatch() || ratio < kSmallestScale || ratio > kLargestScale) {
                problem =
                    QStringLiteral("--scale must be a device pixel ratio from 1 to 4, such as 2 or 1.5, "
                                   "not \"%1\"")
                        .arg(value);
                return Outcome<CommandLine>::failure(problem);
            }
            cl.scale = ratio;
        } else if (option == "--storage" || option == "--package" || option == "--settings" ||
                   option == "--script") {
            if (value.isEmpty()) {
                problem = QStringLiteral("option %1 needs a non-empty value").arg(option);
                return Outcome<CommandLine>::failure(problem);
            }
            (option == "--storage"    ? cl.storageDir
             : option == "--package"  ? cl.packageDir
             : option == "--settings" ? cl.settingsFile
                                      : cl.script) = value;
        } else if (option == "--network") {
            if (!FixedNetworkInfo::parse(value)) {
                problem =
                    QStringLiteral(
                        "--network must be none or NAME:up/NAME:down items separated by commas, not \"%1\"")
                        .arg(value);
                return Outcome<CommandLine>::failure(problem);
            }
            cl.network = value;
        } else if (option == "--now") {
            static const QRegularExpression form(
                QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
            const QDateTime t = QDateTime::fromString(value, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (!form.match(value).hasMatch() || !t.isValid()) {
                problem =
                    QStringLiteral("--now must be a local time YYYY-MM-DDTHH:MM:SS, not \"%1\"").arg(value);
                return Outcome<CommandLine>::failure(problem);
            }
            cl.now = t;
        }
    }
    return cl;
}

} // namespace platform
