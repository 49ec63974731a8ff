/*
 * Builds the settings from the table in `keys()`, whose rows join a key's name, default and rule
 * to the member it fills. The constructor writes the defaults through that table, and `load` then
 * lays a file's values over them. `load` stops at the first problem, looking at the form of the
 * lines, then the known keys' values, then unknown keys. `locate` only finds a path and reads
 * nothing.
 */
#include "system/Settings.h"

#include "OneLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>

namespace platform {

namespace {

bool isHttpUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool isServiceAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return isHttpUrl(text) && (url.path().isEmpty() || url.path() == "/") && !url.hasQuery() &&
           !url.hasFragment();
}

// What a message shows of a secret: its length and at most a few of its first characters, never
// so many that they give much of it away.
QString withheld(const QString& secret) {
    // A quarter of the length, rounded down, and at most 4: a secret of 3 characters shows none,
    // one of 10 shows 2, one of 16 or more shows 4.
    const QString start = secret.left(std::min<qsizetype>(4, secret.size() / 4));
    const QString length = QStringLiteral("%1 characters").arg(secret.size());
    return start.isEmpty() ? length : QStringLiteral("%1 beginning \"%2\"").arg(length, start);
}

// The INI reader skips a line it cannot take as anything, so that a slip of the keyboard would
// silently be no setting at all: each line must be blank, a comment, a section header or
// key=value. The first line that is none of these is the problem.
Done wellFormedLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Done::failure(QStringLiteral("settings file %1 cannot be read").arg(path));
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark would otherwise count as part of the first line, and a `[section]`
    // there would no longer begin with its bracket.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also drops the `\r` that a file with CRLF line ends leaves after the split.
        const QByteArray line = lines.at(i).trimmed();
        const bool comment = line.isEmpty() || line.startsWith(';') || line.startsWith('#');
        const bool section = line.startsWith('[') && line.endsWith(']');
        const qsizetype equals = line.indexOf('=');
        // `=5` has no key and is refused here; `key=` passes, and its empty value is left to the
        // key's rule in `load`.
        const bool keyValue = equals > 0 && !line.left(equals).trimmed().isEmpty();
        if (comment || section || keyValue)
            continue;
        const QString text = QString::fromUtf8(line);
        // A line that begins as a secret's would may hold it.
        const bool secret =
            std::any_of(Settings::keys().begin(), Settings::keys().end(), [&text](const Settings::Key& key) {
                return key.secret &&
                       text.startsWith(QString::fromLatin1(key.name).section('/', 1), Qt::CaseInsensitive);
            });
        // The line `accessKey abcdef`, which lacks its equals sign, is reported as 16 characters
        // beginning "acce".
        const QString shown = secret ? withheld(text) + QStringLiteral(", not shown whole")
                                     : QStringLiteral("\"%1\"").arg(text);
        return Done::failure(
            QStringLiteral("settings file %1 line %2 is not a comment, a [section] or key=value: %3")
                .arg(path)
                .arg(i + 1)
                .arg(shown));
    }
    return {};
}

// `toInt` clears `ok` for an empty text, for one like `10s` and for a number too large for an int,
// so the range is tested on real numbers only.
bool isTimeout(const QString& text) {
    bool ok = false;
    const int ms = text.toInt(&ok);
    return ok && ms >= 1 && ms <= 600000;
}

// The key has to be encoded already: `%2B` passes, a bare `+`, `/` or `=` does not.
bool isUrlEncodedKey(const QString& text) {
    static const QRegularExpression urlEncoded(QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})+$"));
    return urlEncoded.match(text).hasMatch();
}

// Strict parsing refuses braces, so the URL test runs on a copy in which `{z}` reads `xzx`; the
// placeholders are looked for in the text itself.
bool isTileTemplate(const QString& text) {
    return isHttpUrl(QString(text).replace('{', 'x').replace('}', 'x')) && text.contains("{z}") &&
           text.contains("{x}") && text.contains("{y}");
}

// `a@b` passes; `@b`, `a@` and `a@b@c` do not.
bool isEmailAddress(const QString& text) {
    // No blank of any kind: a line break would end the address inside the mail program.
    return text.count('@') == 1 && !text.startsWith('@') && !text.endsWith('@') &&
           std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

// The size counts UTF-16 units, so a character outside the basic plane, such as an emoji, takes
// two of the 200.
bool isOneShortLine(const QString& text) {
    return !text.trimmed().isEmpty() && !text.contains('\n') && text.size() <= 200;
}

// The answer depends on the zone data available to Qt on the machine, not on a list in the app.
bool isTimeZone(const QString& text) {
    return !text.isEmpty() && QTimeZone::isTimeZoneIdAvailable(text.toUtf8());
}

bool isColorScheme(const QString& text) {
    return text == QLatin1String("light") || text == QLatin1String("dark") || text == QLatin1String("system");
}

} // namespace

// Writes through the member pointer without checking the value; a text that is no number would
// become 0. `load` runs `valid` first, but the constructor does not, so a default in the table
// must follow its own rule.
void Settings::Key::set(Settings& settings, const QString& value) const {
    if (const auto* text = std::get_if<QString Settings::*>(&field))
        settings.*(*text) = value;
    else
        settings.*std::get<int Settings::*>(field) = value.toInt();
}

const QList<Settings::Key>& Settings::keys() {
    using Type = Key::Type;
    // Built once, on the first call, so `begin()` and `end()` taken from separate calls, as in
    // `wellFormedLines`, belong to the same list.
    static const QList<Key> declared = {
        {"update/baseUrl", Type::Text, "http://127.0.0.1:8412/clients/mobile/quillon/2012/",
         "an http address ending with /", [](const QString& v) { return isHttpUrl(v) && v.endsWith('/'); },
         &Settings::updateBaseUrl},
        {"survey/serviceUrl", Type::Text, "http://127.0.0.1:8412",
         "an http address of scheme, host and port only", isServiceAddress, &Settings::surveyServiceUrl},
        {"map/accessKey", Type::Text, "Qk9%2BdemoKey%2Fquillon2012%3D%3D1", "a URL-encoded key",
         isUrlEncodedKey, &Settings::mapAccessKey, true},
        {"map/tileUrl", Type::Text, "http://127.0.0.1:8412/tiles/{z}/{x}/{y}{scale}.png?key={key}",
         "an http address holding {z}, {x} and {y}", isTileTemplate, &Settings::mapTileUrl},
        {"map/attribution", Type::Text, "Street data: Quillon stand-in tile service",
         "one line of at most 200 characters", isOneShortLine, &Settings::mapAttribution},
        {"credits/blog", Type::Text, "http://blog.quillon-guide.invalid/", "an http address", isHttpUrl,
         &Settings::creditsBlog},
        {"credits/email", Type::Text, "author@quillon-guide.invalid", "an e-mail address", isEmailAddress,
         &Settings::creditsEmail},
        {"credits/twitter", Type::Text, "http://twitter.invalid/quillonguide", "an http address", isHttpUrl,
         &Settings::creditsTwitter},
        {"network/timeoutMs", Type::Number, "10000", "a number of milliseconds from 1 to 600000", isTimeout,
         &Settings::networkTimeoutMs},
        {"conference/timeZone", Type::Text, "Europe/Berlin", "a time zone name such as Europe/Berlin",
         isTimeZone, &Settings::conferenceTimeZone},
        {"look/colorScheme", Type::Text, "system", "light, dark or system", isColorScheme,
         &Settings::colorScheme},
    };
    return declared;
}

Settings::Settings() {
    for (const Key& key : keys())
        key.set(*this, QLatin1String(key.defaultValue));
}

QString Settings::locate(const QProcessEnvironment& environment) {
    QStringList folders;
    const QString home = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // HOME counts only when XDG_CONFIG_HOME is empty. A relative XDG_CONFIG_HOME is skipped in the
    // loop below without falling back to HOME.
    if (!home.isEmpty())
        folders << home;
    else if (const QString user = environment.value(QStringLiteral("HOME")); !user.isEmpty())
        folders << user + QStringLiteral("/.config");
    const QString dirs = environment.value(QStringLiteral("XDG_CONFIG_DIRS"));
    folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : dirs.split(QLatin1Char(':')));
    for (const QString& folder : std::as_const(folders)) {
        // This also drops the empty entries that a doubled colon in XDG_CONFIG_DIRS leaves after
        // the split.
        if (!QDir::isAbsolutePath(folder))
            continue;
        QString file = QDir(folder).filePath(QStringLiteral("quillon-guide/settings.ini"));
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

Outcome<Settings> Settings::load(const QString& path) {
    // Tested first because `QSettings` takes a missing file for an empty one and reports no error.
    if (!QFileInfo(path).isReadable())
        return Outcome<Settings>::failure(
            oneLine(QStringLiteral("settings file %1 cannot be read").arg(path)));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return Outcome<Settings>::failure(
            oneLine(QStringLiteral("settings file %1 is not a valid INI file").arg(path)));
    if (const Done lines = wellFormedLines(path); !lines)
        return Outcome<Settings>::failure(oneLine(lines.problem()));
    Settings s;
    QStringList known;
    for (const Key& key : keys()) {
        known << QLatin1String(key.name);
        // The default that the constructor put in `s` stays.
        if (!ini.contains(QLatin1String(key.name)))
            continue;
        // `QSettings` reads an unquoted value with a comma as a list, for which `toString` gives
        // an empty text that no rule in the table accepts; such a value needs quotes in the file.
        const QString value = ini.value(QLatin1String(key.name)).toString();
        if (!key.valid(value)) {
            const QString shown = key.secret ? withheld(value) : QStringLiteral("\"%1\"").arg(value);
            // The texts go in with a single `arg` call, so a `%2` within a value, as in `%2B`, is
            // not taken for a placeholder.
            return Outcome<Settings>::failure(
                oneLine(QStringLiteral("setting %1 in %2 must be %3, not %4")
                            .arg(QLatin1String(key.name), path, QLatin1String(key.form), shown)));
        }
        key.set(s, value);
    }
    // Without this pass a mistyped key would leave its default in force unnoticed. Names are
    // compared exactly, so one that differs only in case is unknown too.
    for (const QString& key : ini.allKeys()) {
        if (!known.contains(key))
            return Outcome<Settings>::failure(
                oneLine(QStringLiteral("settings file %1 holds the unknown setting %2").arg(path, key)));
    }
    return s;
}

} // namespace platform
