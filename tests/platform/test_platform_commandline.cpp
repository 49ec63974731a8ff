// The app's command line and the --network text it hands to the fixed network list: every
// option in its good forms with the values it parses to, and every bad form with a problem
// that names the option.

#include "system/CommandLine.h"
#include "system/NetworkInfo.h"

#include <QTest>

using platform::CommandLine;
using platform::FixedNetworkInfo;
using platform::NetworkInterface;

// Table-driven tests in which each `_data` method fills rows and the method of the same name
// without the suffix runs once for each row. A good command line is parsed and compared with a
// `CommandLine` built by hand, both turned into text by `describe`; a bad one must fail with a
// one-line problem that holds the expected text. The network rows go straight to
// `FixedNetworkInfo::parse`, and a list it accepts is then put into a `FixedNetworkInfo` and read
// back. The rows share no state, so they can run in any order.
Q_DECLARE_METATYPE(CommandLine)

namespace {

// Flattens the parsed options into one line, so that a failed comparison prints both sides in
// full. A field that is not put into this text is not compared by `goodCommandLines`, so a new
// option needs its place here as well as a row.
QString describe(const CommandLine& cl) {
    QStringList flags;
    if (cl.show)
        flags << "show";
    if (cl.offscreen)
        flags << "offscreen";
    if (cl.help)
        flags << "help";
    if (cl.screenGiven)
        flags << "screen given";
    return QStringLiteral("screen=%1x%2 scale=%3 storage=%4 package=%5 settings=%6 network=%7 now=%8 "
                          "script=%9 flags=%10")
        .arg(cl.screen.width())
        .arg(cl.screen.height())
        .arg(cl.scale ? QString::number(*cl.scale) : QStringLiteral("(screen's)"))
        .arg(cl.storageDir, cl.packageDir, cl.settingsFile, cl.network.value_or("(none)"),
             cl.now.isValid() ? cl.now.toString(Qt::ISODate) : "(none)", cl.script, flags.join('+'));
}

// Keeps the order of the list, and gives an empty text for an empty list: WIFI up and mobile down
// become "WIFI:up,mobile:down".
QString describe(const QList<NetworkInterface>& interfaces) {
    QStringList out;
    for (const NetworkInterface& i : interfaces)
        out << i.name + (i.active ? ":up" : ":down");
    return out.join(',');
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void goodCommandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine>("expected");
        // Starts from a default `CommandLine` and lets `change` set only what the options should
        // set. An option that also disturbs another field therefore fails its row, as does a
        // changed default where the row expects the old one by value.
        const auto row = [](const char* name, const QStringList& args, auto change) {
            CommandLine expected;
            change(expected);
            QTest::newRow(name) << args << expected;
        };
        row("nothing", {}, [](CommandLine&) {});
        // Gives back a function for `row` that sets the size and `screenGiven` together, since a
        // given screen must be told apart from the default size.
        const auto screen = [](int w, int h) {
            return [w, h](CommandLine& c) {
                c.screen = QSize(w, h);
                c.screenGiven = true;
            };
        };
        row("screen", {"--screen", "480x800"}, screen(480, 800));
        row("landscape screen", {"--screen", "854x480"}, screen(854, 480));
        row("screen with =", {"--screen=320x480"}, screen(320, 480));
        // The upper bound is itself allowed; the bad rows try 10001.
        row("largest screen", {"--screen", "10000x10000"}, screen(10000, 10000));
        row("scale 2", {"--scale", "2"}, [](CommandLine& c) { c.scale = 2; });
        row("scale 1", {"--scale=1"}, [](CommandLine& c) { c.scale = 1; });
        row("scale 4", {"--scale", "4"}, [](CommandLine& c) { c.scale = 4; });
        row("fractional scale", {"--scale", "1.25"}, [](CommandLine& c) { c.scale = 1.25; });
        // "2.50" and 2.5 are the same number and print alike, so only the value counts and not how
        // it was typed.
        row("scale with trailing zeros", {"--scale", "2.50"}, [](CommandLine& c) { c.scale = 2.5; });
        row("now", {"--now", "2012-04-15T09:05:00"},
            [](CommandLine& c) { c.now = QDateTime(QDate(2012, 4, 15), QTime(9, 5)); });
        row("now with =", {"--now=2012-04-18T23:59:59"},
            [](CommandLine& c) { c.now = QDateTime(QDate(2012, 4, 18), QTime(23, 59, 59)); });
        row("network none", {"--network", "none"}, [](CommandLine& c) { c.network = "none"; });
        // The network stays as its text in `CommandLine`, although the parser already refuses a
        // malformed one, as the bad rows show.
        row("network list", {"--network", "WIFI:up,mobile:down"},
            [](CommandLine& c) { c.network = "WIFI:up,mobile:down"; });
        row("network with =", {"--network=mobile:up"}, [](CommandLine& c) { c.network = "mobile:up"; });
        row("folders and files",
            {"--storage", "/tmp/s", "--package", "/opt/p", "--settings", "/etc/q.ini", "--script", "-"},
            [](CommandLine& c) {
                c.storageDir = "/tmp/s";
                c.packageDir = "/opt/p";
                c.settingsFile = "/etc/q.ini";
                c.script = "-";
            });
        // Only the first = separates the option from its value.
        row("value holding =", {"--storage=/tmp/a=b"}, [](CommandLine& c) { c.storageDir = "/tmp/a=b"; });
        // Only two leading dashes make the next argument an option; one dash is still a value, as
        // in the "-" given to --script above.
        row("value with one dash", {"--storage", "-s"}, [](CommandLine& c) { c.storageDir = "-s"; });
        row("value holding --", {"--storage", "/tmp/a--b"},
            [](CommandLine& c) { c.storageDir = "/tmp/a--b"; });
        row("flags", {"--show", "--offscreen"}, [](CommandLine& c) { c.show = c.offscreen = true; });
        row("help", {"--help"}, [](CommandLine& c) { c.help = true; });
        row("short help", {"-h"}, [](CommandLine& c) { c.help = true; });
        // The two ways of giving a value, after a blank and after =, may be mixed in one command
        // line, with flags between them.
        row("everything together",
            {"--offscreen", "--screen=480x854", "--now", "2012-04-16T12:00:00", "--network", "WIFI:down",
             "--script", "run.txt"},
            [](CommandLine& c) {
                c.offscreen = true;
                c.screen = QSize(480, 854);
                c.screenGiven = true;
                c.now = QDateTime(QDate(2012, 4, 16), QTime(12, 0));
                c.network = "WIFI:down";
                c.script = "run.txt";
            });
    }

    void goodCommandLines() {
        QFETCH(QStringList, args);
        QFETCH(CommandLine, expected);
        // The program's name goes first, as in a real argument list, and must not be read as a
        // stray word.
        const auto parsed = CommandLine::parse(QStringList{"quillon-guide"} + args);
        QVERIFY2(parsed.ok(), qPrintable(parsed.problem()));
        QCOMPARE(describe(parsed.value()), describe(expected));
        // Holds for the rows without --now too, because a default `QDateTime` is in local time
        // even though it is invalid.
        QCOMPARE(parsed->now.timeSpec(), Qt::LocalTime);
    }

    // `named` is the text that the problem must contain: the option at fault, or the stray word
    // itself where no option is involved.
    void badCommandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "--frobnicate";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "-x";
        QTest::newRow("stray word") << QStringList{"--show", "extra"} << "extra";
        QTest::newRow("single dash form") << QStringList{"-screen", "480x800"} << "-screen";
        QTest::newRow("missing value") << QStringList{"--screen"} << "--screen";
        QTest::newRow("missing value last") << QStringList{"--show", "--storage"} << "--storage";
        QTest::newRow("empty value") << QStringList{"--storage="} << "--storage";
        // A missing value must not take the next option in its place.
        QTest::newRow("next option as the value") << QStringList{"--storage", "--offscreen"} << "--storage";
        QTest::newRow("next valued option as the value")
            << QStringList{"--script", "--now", "2012-04-15T09:05:00"} << "--script";
        // Two things are wrong here, and the missing value of --package is the one to be told, not
        // the unknown option that follows.
        QTest::newRow("next unknown option as the value")
            << QStringList{"--package", "--frobnicate"} << "--package";
        // The rule against an option in a value's place holds after = as well.
        QTest::newRow("option after = as the value") << QStringList{"--settings=--show"} << "--settings";
        QTest::newRow("value for a flag") << QStringList{"--show=yes"} << "--show";
        QTest::newRow("screen width only") << QStringList{"--screen", "480"} << "--screen";
        QTest::newRow("screen zero width") << QStringList{"--screen", "0x800"} << "--screen";
        QTest::newRow("screen letters") << QStringList{"--screen", "axb"} << "--screen";
        QTest::newRow("screen three numbers") << QStringList{"--screen", "480x800x2"} << "--screen";
        QTest::newRow("screen too large") << QStringList{"--screen", "10001x800"} << "--screen";
        QTest::newRow("screen negative") << QStringList{"--screen=-480x800"} << "--screen";
        QTest::newRow("screen leading zero") << QStringList{"--screen", "0480x800"} << "--screen";
        QTest::newRow("screen capital X") << QStringList{"--screen", "480X800"} << "--screen";
        QTest::newRow("scale below 1") << QStringList{"--scale", "0.5"} << "--scale";
        // Just past the bound: 4 itself is a good row.
        QTest::newRow("scale above 4") << QStringList{"--scale", "4.01"} << "--scale";
        QTest::newRow("scale zero") << QStringList{"--scale", "0"} << "--scale";
        QTest::newRow("scale negative") << QStringList{"--scale=-2"} << "--scale";
        QTest::newRow("scale not a number") << QStringList{"--scale", "two"} << "--scale";
        // A plain number conversion takes "nan", and comparisons with it are false, so a check for
        // "below 1 or above 4" alone would let it through.
        QTest::newRow("scale nan") << QStringList{"--scale", "nan"} << "--scale";
        QTest::newRow("scale infinite") << QStringList{"--scale", "inf"} << "--scale";
        // The value would be 2, well in range; it is the notation that is refused.
        QTest::newRow("scale exponent") << QStringList{"--scale", "2e0"} << "--scale";
        QTest::newRow("scale with unit") << QStringList{"--scale", "2x"} << "--scale";
        QTest::newRow("scale with comma") << QStringList{"--scale", "1,5"} << "--scale";
        QTest::newRow("scale with blank") << QStringList{"--scale", " 2"} << "--scale";
        QTest::newRow("scale empty") << QStringList{"--scale="} << "--scale";
        QTest::newRow("scale bare point") << QStringList{"--scale", "2."} << "--scale";
        QTest::newRow("now date only") << QStringList{"--now", "2012-04-15"} << "--now";
        // This row and the next two have the right shape but name a day or an hour that does not
        // exist, so matching the pattern is not enough.
        QTest::newRow("now month 13") << QStringList{"--now", "2012-13-01T00:00:00"} << "--now";
        QTest::newRow("now 30 February") << QStringList{"--now", "2012-02-30T00:00:00"} << "--now";
        QTest::newRow("now hour 24") << QStringList{"--now", "2012-04-15T24:00:00"} << "--now";
        QTest::newRow("now with space") << QStringList{"--now", "2012-04-15 09:05:00"} << "--now";
        QTest::newRow("now without seconds") << QStringList{"--now", "2012-04-15T09:05"} << "--now";
        // The time is taken as local, so a zone is refused rather than ignored or converted.
        QTest::newRow("now with zone") << QStringList{"--now", "2012-04-15T09:05:00Z"} << "--now";
        QTest::newRow("network name only") << QStringList{"--network", "WIFI"} << "--network";
        QTest::newRow("network bad state") << QStringList{"--network", "WIFI:sideways"} << "--network";
        QTest::newRow("network empty") << QStringList{"--network="} << "--network";
        QTest::newRow("network trailing comma") << QStringList{"--network", "WIFI:up,"} << "--network";
        QTest::newRow("network bad item") << QStringList{"--network", "WIFI:up,mobile"} << "--network";
    }

    void badCommandLines() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const auto parsed = CommandLine::parse(QStringList{"quillon-guide"} + args);
        QCOMPARE(parsed.ok(), false);
        const QString& problem = parsed.problem();
        QVERIFY2(problem.contains(named), qPrintable(problem));
        QVERIFY(!problem.contains('\n'));
    }

    // `interfaces` is looked at only in the valid rows. "none" is valid with an empty list, which
    // is not the same as a text that cannot be parsed.
    void fixedNetworkSpec_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("interfaces");
        QTest::newRow("none") << "none" << true << "";
        QTest::newRow("one up") << "WIFI:up" << true << "WIFI:up";
        QTest::newRow("two") << "WIFI:up,mobile:down" << true << "WIFI:up,mobile:down";
        QTest::newRow("order kept") << "mobile:down,WIFI:up,lo:up" << true << "mobile:down,WIFI:up,lo:up";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("name only") << "WIFI" << false << "";
        QTest::newRow("state missing") << "WIFI:" << false << "";
        QTest::newRow("name missing") << ":up" << false << "";
        QTest::newRow("unknown state") << "WIFI:sideways" << false << "";
        QTest::newRow("state in capitals") << "WIFI:UP" << false << "";
        QTest::newRow("empty item") << "WIFI:up,,mobile:down" << false << "";
        // "none" is good only as the whole text, not as an item among others.
        QTest::newRow("none in a list") << "none,WIFI:up" << false << "";
    }

    void fixedNetworkSpec() {
        QFETCH(QString, description);
        QFETCH(bool, valid);
        QFETCH(QString, interfaces);
        const auto parsed = FixedNetworkInfo::parse(description);
        QCOMPARE(parsed.has_value(), valid);
        if (parsed) {
            QCOMPARE(describe(*parsed), interfaces);
            // The same list again, now through the object, which must hand it out complete and in
            // order.
            QCOMPARE(describe(FixedNetworkInfo(*parsed).interfaces()), interfaces);
            // Only a device with no interface at all has no network; the others tell the network
            // test what it sees, and their requests go out.
            QCOMPARE(FixedNetworkInfo(*parsed).offline(), description == "none");
        }
    }
};

// No application object is made: nothing here needs an event loop, and the arguments under test
// are passed in by hand.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "test_platform_commandline.moc"
