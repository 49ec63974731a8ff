// Settings files written to a temporary folder: good overrides land in the settings, every
// wrong form is refused with a one-line problem naming the setting and nothing half-applied;
// without a file named, the one an installed app finds in the desktop's configuration folders.

#include "system/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using platform::Settings;

namespace {

// Joins the settings' values into one text, so a single QCOMPARE checks them together and prints
// both sides when they differ. A field left out of this list would go unchecked in goodFiles() and
// defaultsFollowTheirRules(), so a new setting has to be added here too.
QString describe(const Settings& s) {
    return QStringList{
        s.updateBaseUrl,      s.surveyServiceUrl, s.mapAccessKey,   s.mapTileUrl,
        s.creditsBlog,        s.creditsEmail,     s.creditsTwitter, QString::number(s.networkTimeoutMs),
        s.conferenceTimeZone, s.colorScheme}
        .join('|');
}

} // namespace

// One object runs every row, so the temporary folder and the file counter are shared by the tests.
// Each call of write() makes a new file, which keeps a row from reading what an earlier one left.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row. Without a usable temporary folder the row fails
    // here and not later with a misleading load error.
    void init() { QVERIFY(m_dir.isValid()); }

    // Each row gives the file's text, the one field it should change and the value expected there.
    // An empty field name means that the defaults should come back untouched.
    void goodFiles_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Takes the columns in the order in which they are added above. The conversions are spelt
        // out because the stream operator must be given exactly the column's type.
        const auto good = [](const char* name, const char* ini, const char* field, const char* value) {
            QTest::newRow(name) << QByteArray(ini) << QString(field) << QString(value);
        };
        good("empty file", "", "", "");
        good("only a comment", "; nothing to change\n", "", "");
        good("update base", "[update]\nbaseUrl=http://updates.quillon-guide.invalid/feed/\n", "updateBaseUrl",
             "http://updates.quillon-guide.invalid/feed/");
        good("update base over https", "[update]\nbaseUrl=https://127.0.0.1:9443/\n", "updateBaseUrl",
             "https://127.0.0.1:9443/");
        good("survey service", "[survey]\nserviceUrl=http://127.0.0.1:9000\n", "surveyServiceUrl",
             "http://127.0.0.1:9000");
        // The service address is taken with or without its final slash and kept as written: the
        // slash is neither added nor removed. An update base must have it, as badFiles_data()
        // shows.
        good("survey service with a slash", "[survey]\nserviceUrl=http://127.0.0.1:9000/\n",
             "surveyServiceUrl", "http://127.0.0.1:9000/");
        // The key stays in its url-encoded form: the expected value is still abc%2Fdef%3D, not
        // abc/def=.
        good("map key", "[map]\naccessKey=abc%2Fdef%3D\n", "mapAccessKey", "abc%2Fdef%3D");
        // The placeholders in braces come through unreplaced; loading the settings does not fill
        // them in.
        good("map tiles", "[map]\ntileUrl=http://127.0.0.1:9000/t/{z}/{x}/{y}.png?k={key}\n", "mapTileUrl",
             "http://127.0.0.1:9000/t/{z}/{x}/{y}.png?k={key}");
        good("credits email", "[credits]\nemail=team@quillon-guide.invalid\n", "creditsEmail",
             "team@quillon-guide.invalid");
        good("timeout", "[network]\ntimeoutMs=2500\n", "networkTimeoutMs", "2500");
        // Covers both comment signs, a line of nothing but blanks, Windows line ends, and blanks
        // before the key and around the equals sign. None of these may end up in the value, which
        // must read as 2500.
        good("comments, blank lines and CRLF",
             "# first\r\n\r\n   \r\n; second\r\n[network]\r\n  timeoutMs = 2500\r\n", "networkTimeoutMs",
             "2500");
        good("an empty value", "[credits]\n\nemail=team@quillon-guide.invalid\n", "creditsEmail",
             "team@quillon-guide.invalid");
        // The limits themselves are allowed: 1 and 600000 pass here, while their neighbours 0 and
        // 600001 are refused in badFiles_data().
        good("shortest timeout", "[network]\ntimeoutMs=1\n", "networkTimeoutMs", "1");
        good("longest timeout", "[network]\ntimeoutMs=600000\n", "networkTimeoutMs", "600000");
        good("dark scheme", "[look]\ncolorScheme=dark\n", "colorScheme", "dark");
        good("light scheme", "[look]\ncolorScheme=light\n", "colorScheme", "light");
        good("the system's scheme", "[look]\ncolorScheme=system\n", "colorScheme", "system");
        good("conference time zone", "[conference]\ntimeZone=America/New_York\n", "conferenceTimeZone",
             "America/New_York");
    }

    // Builds the expected settings from the defaults plus the row's one change, then compares the
    // whole description, so a value that lands in a second field as well is caught.
    void goodFiles() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const auto loaded = Settings::load(write(ini));
        QVERIFY2(loaded.ok(), qPrintable(loaded.problem()));
        // Exactly the one setting changes; the rest keep their defaults.
        Settings expected;
        // The timeout is the one number among the fields the rows name, so it is set directly;
        // textSetting() can hand out pointers to text fields alone.
        if (field == "networkTimeoutMs")
            expected.networkTimeoutMs = value.toInt();
        else if (!field.isEmpty())
            *textSetting(expected, field) = value;
        QCOMPARE(describe(loaded.value()), describe(expected));
    }

    // The second column is text that the problem must contain: section/key when a value or key is
    // at fault, a line number when the line itself cannot be read, or a general phrase when the
    // file is no INI file.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("named");
        QTest::newRow("base without trailing slash")
            << QByteArray("[update]\nbaseUrl=http://127.0.0.1:8412/clients\n") << "update/baseUrl";
        QTest::newRow("base not http")
            << QByteArray("[update]\nbaseUrl=ftp://127.0.0.1/\n") << "update/baseUrl";
        QTest::newRow("base without host")
            << QByteArray("[update]\nbaseUrl=http:///feed/\n") << "update/baseUrl";
        QTest::newRow("service with a path")
            << QByteArray("[survey]\nserviceUrl=http://127.0.0.1:8412/survey\n") << "survey/serviceUrl";
        // The path here is just the slash that goodFiles_data() accepts, so it is the query alone
        // that makes this address wrong.
        QTest::newRow("service with a query")
            << QByteArray("[survey]\nserviceUrl=http://127.0.0.1:8412/?a=1\n") << "survey/serviceUrl";
        QTest::newRow("key not url-encoded") << QByteArray("[map]\naccessKey=abc+def\n") << "map/accessKey";
        QTest::newRow("tiles without {y}")
            << QByteArray("[map]\ntileUrl=http://127.0.0.1/t/{z}/{x}.png\n") << "map/tileUrl";
        QTest::newRow("blog not an address") << QByteArray("[credits]\nblog=the blog\n") << "credits/blog";
        QTest::newRow("email without @")
            << QByteArray("[credits]\nemail=team.quillon-guide.invalid\n") << "credits/email";
        // The whole value has to be a number: leading digits are not enough, so 10s is refused and
        // not read as 10.
        QTest::newRow("timeout not a number")
            << QByteArray("[network]\ntimeoutMs=10s\n") << "network/timeoutMs";
        QTest::newRow("timeout zero") << QByteArray("[network]\ntimeoutMs=0\n") << "network/timeoutMs";
        QTest::newRow("timeout negative") << QByteArray("[network]\ntimeoutMs=-5\n") << "network/timeoutMs";
        QTest::newRow("timeout too long")
            << QByteArray("[network]\ntimeoutMs=600001\n") << "network/timeoutMs";
        QTest::newRow("timeout fraction") << QByteArray("[network]\ntimeoutMs=2.5\n") << "network/timeoutMs";
        QTest::newRow("scheme not one of the three")
            << QByteArray("[look]\ncolorScheme=auto\n") << "look/colorScheme";
        // Scheme names are matched with their case: dark is accepted above, Dark is not.
        QTest::newRow("scheme in capitals") << QByteArray("[look]\ncolorScheme=Dark\n") << "look/colorScheme";
        QTest::newRow("scheme empty") << QByteArray("[look]\ncolorScheme=\n") << "look/colorScheme";
        QTest::newRow("two schemes") << QByteArray("[look]\ncolorScheme=light,dark\n") << "look/colorScheme";
        QTest::newRow("no such time zone")
            << QByteArray("[conference]\ntimeZone=Mars/Olympus_Mons\n") << "conference/timeZone";
        QTest::newRow("a time zone in the wrong case")
            << QByteArray("[conference]\ntimeZone=europe/berlin\n") << "conference/timeZone";
        QTest::newRow("no time zone") << QByteArray("[conference]\ntimeZone=\n") << "conference/timeZone";
        QTest::newRow("a path for a time zone")
            << QByteArray("[conference]\ntimeZone=../../../etc/localtime\n") << "conference/timeZone";
        QTest::newRow("unknown key") << QByteArray("[network]\nproxy=127.0.0.1\n") << "network/proxy";
        // Keys are matched with their case as well, and the problem repeats the key as the file
        // spells it, baseurl, so that the user can find it.
        QTest::newRow("key in wrong case")
            << QByteArray("[update]\nbaseurl=http://127.0.0.1:8412/\n") << "update/baseurl";
        // Without a section there is no prefix to give, so the problem names the bare key.
        QTest::newRow("key outside any section") << QByteArray("timeoutMs=2500\n") << "timeoutMs";
        QTest::newRow("unterminated section")
            << QByteArray("[update\nbaseUrl=http://127.0.0.1:8412/\n") << "not a valid INI file";
        // Lines that are no comment, section header or key=value, which a lenient reader skips.
        QTest::newRow("a line of words")
            << QByteArray("[network]\ntimeoutMs=2500\njust some words\n") << "line 3";
        QTest::newRow("a key without =") << QByteArray("[update]\nbaseUrl\n") << "line 2";
        QTest::newRow("a value without its key")
            << QByteArray("[update]\n=http://127.0.0.1:8412/\n") << "line 2";
        QTest::newRow("words after a section header")
            << QByteArray("[network] fast\ntimeoutMs=2500\n") << "line 1";
        // The INI reader turns an escape in a quoted value into the character itself.
        QTest::newRow("a value with a line break")
            << QByteArray("[credits]\nemail=\"team\\n@quillon-guide.invalid\"\n") << "credits/email";
        // The backslashes are doubled for C++, so the file holds a backslash and a letter and
        // stays on one line. The control characters appear only once the value has been read.
        QTest::newRow("a value with a carriage return and a tab")
            << QByteArray("[credits]\nblog=\"blog\\r\\tsite\"\n") << "credits/blog";
        // A bad value after good ones: nothing of the file is taken.
        QTest::newRow("good then bad")
            << QByteArray("[credits]\nemail=team@quillon-guide.invalid\n[network]\ntimeoutMs=zero\n")
            << "network/timeoutMs";
    }

    // A refused file must give a problem that names both the fault and the file, because the user
    // may not know which file was loaded.
    void badFiles() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, named);
        const QString path = write(ini);
        const auto loaded = Settings::load(path);
        QVERIFY(!loaded.ok());
        const QString& problem = loaded.problem();
        QVERIFY2(problem.contains(named), qPrintable(problem));
        QVERIFY2(problem.contains(path), qPrintable(problem));
        // The category Other_Control includes line breaks, carriage returns and tabs. A problem
        // that quoted a value such as the one with the escaped line break unchanged would fail
        // here, as it would no longer be one line.
        QVERIFY2(std::none_of(problem.begin(), problem.end(),
                              [](QChar c) { return c.category() == QChar::Other_Control; }),
                 qPrintable(problem));
    }

    // The map's access key is a secret: a problem with it says where and how long it is, and at
    // most its first few characters, never the whole key.
    void aMalformedAccessKeyIsNeverShownWhole_data() {
        // The key column holds the text that must not appear whole in the problem, the shown
        // column the part that must appear: the length and, for longer texts, a few first
        // characters.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not url-encoded")
            << QByteArray("[map]\naccessKey=Qk9+demoKey/quillon2012==1\n") << "Qk9+demoKey/quillon2012==1"
            << "map/accessKey"
            << "26 characters beginning \"Qk9+\"";
        // How much is shown depends on the length: two characters of these 11, against four of the
        // 26 in the row above.
        QTest::newRow("a blank inside") << QByteArray("[map]\naccessKey=\"Qk9%2B demo\"\n") << "Qk9%2B demo"
                                        << "map/accessKey"
                                        << "11 characters beginning \"Qk\"";
        // With three characters, even a short beginning would give most of the key away, so the
        // expected text is the length alone.
        QTest::newRow("a short key") << QByteArray("[map]\naccessKey=a+b\n") << "a+b"
                                     << "map/accessKey"
                                     << "3 characters";
        // Without an equals sign the reader cannot tell key from value, so the length is that of
        // the whole line: 9 for accessKey, 1 for the blank and 34 for the secret make 44. The
        // beginning shown comes from the key's name.
        QTest::newRow("a line without =")
            << QByteArray("[map]\naccessKey Qk9%2BdemoKey%2Fquillon2012%3D%3D1\n")
            << "Qk9%2BdemoKey%2Fquillon2012%3D%3D1"
            << "line 2"
            << "44 characters beginning \"acce\"";
    }
    void aMalformedAccessKeyIsNeverShownWhole() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QFETCH(QString, named);
        QFETCH(QString, shown);
        const auto loaded = Settings::load(write(ini));
        QVERIFY(!loaded.ok());
        const QString& problem = loaded.problem();
        QVERIFY2(problem.contains(named), qPrintable(problem));
        QVERIFY2(problem.contains(shown), qPrintable(problem));
        // The counterpart of the check above: the hint has to be there, the complete key must not.
        QVERIFY2(!problem.contains(key), qPrintable(problem));
    }

    void pathThatIsNoFile_data() {
        QTest::addColumn<QString>("path");
        // No other test creates this name, since write() calls its files settings-1.ini,
        // settings-2.ini and so on.
        QTest::newRow("missing file") << m_dir.filePath("absent.ini");
        QTest::newRow("a folder") << m_dir.path();
    }

    void pathThatIsNoFile() {
        QFETCH(QString, path);
        const auto loaded = Settings::load(path);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.problem().contains(path), qPrintable(loaded.problem()));
    }

    // The folders of a packaged app's configuration, each a temporary folder of the test's: which
    // ones hold a settings file, what the environment says, and where the file is found.
    void theFileIsFoundWhereAnInstalledAppLooks_data() {
        // Names are folders below a temporary root. The first column lists those that hold a
        // settings file, the next three become the environment variables, and the last is the
        // folder whose file should win, empty for none.
        QTest::addColumn<QStringList>("holding");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("configDirs");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("found");
        QTest::newRow("the user's first") << QStringList{"home", "a"} << "home"
                                          << "a:b"
                                          << "user"
                                          << "home";
        QTest::newRow("then the system's in order") << QStringList{"a", "b"} << "home"
                                                    << "a:b"
                                                    << "user"
                                                    << "a";
        QTest::newRow("the second system folder") << QStringList{"b"} << "home"
                                                  << "a:b"
                                                  << "user"
                                                  << "b";
        QTest::newRow("none anywhere") << QStringList{} << "home"
                                       << "a:b"
                                       << "user"
                                       << "";
        // An empty second column leaves XDG_CONFIG_HOME unset, so .config below HOME takes its
        // place, and still comes before the system folder a, which holds a file too.
        QTest::newRow("~/.config without XDG_CONFIG_HOME") << QStringList{"user/.config", "a"} << ""
                                                           << "a"
                                                           << "user"
                                                           << "user/.config";
        // The relative folder does hold a file and could be reached from the working directory. It
        // must be passed over all the same, and b, the next in the list, gives the file.
        QTest::newRow("relative folders are not looked in") << QStringList{"relative", "b"} << ""
                                                            << "relative:b"
                                                            << ""
                                                            << "b";
        // The prefix asks for a folder named settings.ini inside home. Something of the right name
        // that is not a file must not end the search, so a is found.
        QTest::newRow("a folder where the file would be") << QStringList{"folder:home", "a"} << "home"
                                                          << "a"
                                                          << "user"
                                                          << "a";
    }

    void theFileIsFoundWhereAnInstalledAppLooks() {
        QFETCH(QStringList, holding);
        QFETCH(QString, configHome);
        QFETCH(QString, configDirs);
        QFETCH(QString, home);
        QFETCH(QString, found);
        QTemporaryDir root;
        // Relative names in the environment are read from here, where the files also are.
        QVERIFY(QDir::setCurrent(root.path()));
        const auto file = [&root](const QString& folder) {
            return root.filePath(folder + QStringLiteral("/quillon-guide/settings.ini"));
        };
        for (const QString& folder : holding) {
            if (folder.startsWith("folder:")) {
                // Cutting off the seven characters of the prefix turns folder:home into home;
                // mkpath then makes settings.ini itself a folder.
                QVERIFY(QDir().mkpath(file(folder.mid(7))));
                continue;
            }
            // Only the folder above the file is made here. Opening the file for writing then
            // creates it, empty, which is enough because the test compares paths and loads
            // nothing.
            QVERIFY(QDir().mkpath(QFileInfo(file(folder)).path()));
            QFile settings(file(folder));
            QVERIFY(settings.open(QIODevice::WriteOnly));
        }
        // Turns a:b into the full paths of a and b below the root, joined by a colon again. The
        // name relative is left as it is, since a full path would defeat its row.
        const auto absolute = [&root](const QString& names) {
            QStringList out;
            for (const QString& name : names.split(':', Qt::SkipEmptyParts))
                out << (name == "relative" ? name : root.filePath(name));
            return out.join(':');
        };
        // Starts empty instead of from the system's environment, so the variables of the machine
        // running the test are not passed to locate().
        QProcessEnvironment environment;
        if (!configHome.isEmpty())
            environment.insert("XDG_CONFIG_HOME", absolute(configHome));
        environment.insert("XDG_CONFIG_DIRS", absolute(configDirs));
        if (!home.isEmpty())
            environment.insert("HOME", absolute(home));
        QCOMPARE(Settings::locate(environment), found.isEmpty() ? QString() : file(found));
    }

    // The README's table of keys is the declaration, as a reader sees it: every key in both, in
    // the same order, with the same type, default and rule.
    void readmeTableIsTheDeclaration() {
        QFile readme(qEnvironmentVariable("QUILLON_SOURCE") + "/README.md");
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QStringList documented;
        // Matches a table row such as | `[look] colorScheme` | text | `D` | R |, which becomes
        // look/colorScheme | text | D | R. The default may be empty between its backticks.
        // Headings and other lines do not match and are skipped.
        static const QRegularExpression row(
            QStringLiteral("^\\| `\\[(\\w+)\\] (\\w+)` \\| (\\w+) \\| `([^`]*)` \\| (.+) \\|$"));
        for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
            const auto m = row.match(line);
            if (m.hasMatch())
                documented << QStringList{m.captured(1) + '/' + m.captured(2), m.captured(3), m.captured(4),
                                          m.captured(5)}
                                  .join(" | ");
        }
        QStringList declared;
        for (const Settings::Key& key : Settings::keys())
            declared << QStringList{key.name, key.type == Settings::Key::Type::Text ? "text" : "number",
                                    key.defaultValue, key.form}
                            .join(" | ");
        // The lists are compared item by item, so a missing row, an extra one or a changed order
        // fails just as a differing default does. A change to the declared keys needs the same
        // change in the README.
        QCOMPARE(documented, declared);
    }

    // Each declared default is a value its own rule takes, and is what a file that leaves the key
    // out gives.
    void defaultsFollowTheirRules() {
        // An empty file sets nothing, so what it loads must equal a Settings object that no file
        // has touched.
        const auto loaded = Settings::load(write(""));
        QVERIFY2(loaded.ok(), qPrintable(loaded.problem()));
        QCOMPARE(describe(loaded.value()), describe(Settings()));
        // A default is never seen by the loader when its key is absent, so its rule is applied to
        // it directly here; the key's name tells which one failed.
        for (const Settings::Key& key : Settings::keys())
            QVERIFY2(key.valid(QLatin1String(key.defaultValue)), key.name);
    }

private:
    // Writes the text to a new numbered file and returns its path. The file is closed, and so
    // flushed, when the function returns, before the caller loads it.
    QString write(const QByteArray& ini) {
        QString path = m_dir.filePath(QStringLiteral("settings-%1.ini").arg(++m_files));
        QFile file(path);
        // QVERIFY cannot be used here, as it returns without a value on failure; qFatal ends the
        // run instead. A partly written file counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Maps the field name in a row of goodFiles_data() to the member it stands for, or null for an
    // unknown name. goodFiles() writes through the pointer without a check, so a row for another
    // text field needs its branch here first.
    static QString* textSetting(Settings& s, const QString& name) {
        if (name == "updateBaseUrl")
            return &s.updateBaseUrl;
        if (name == "surveyServiceUrl")
            return &s.surveyServiceUrl;
        if (name == "mapAccessKey")
            return &s.mapAccessKey;
        if (name == "mapTileUrl")
            return &s.mapTileUrl;
        if (name == "colorScheme")
            return &s.colorScheme;
        if (name == "creditsEmail")
            return &s.creditsEmail;
        if (name == "conferenceTimeZone")
            return &s.conferenceTimeZone;
        return nullptr;
    }

    // The folder and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Never reset between rows, as file names have to stay unique for the whole run.
    int m_files = 0;
};

// This main creates no application object, so loading and locating settings have to work without
// one.
QTEST_APPLESS_MAIN(SettingsTest)
#include "test_platform_settings.moc"
