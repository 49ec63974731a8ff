#include "system/Settings.h"

#include "base/OneLine.h"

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

// The key of the setting that holds a secret, the map's access key, which no message shows whole.
constexpr QLatin1StringView kSecretKey("accessKey");

// What a message shows of a secret: its length and at most a few of its first characters, never
// so many that they give much of it away.
QString withheld(const QString& secret) {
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
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const bool comment = line.isEmpty() || line.startsWith(';') || line.startsWith('#');
        const bool section = line.startsWith('[') && line.endsWith(']');
        const qsizetype equals = line.indexOf('=');
        const bool keyValue = equals > 0 && !line.left(equals).trimmed().isEmpty();
        if (comment || section || keyValue)
            continue;
        const QString text = QString::fromUtf8(line);
        // A line that begins as the secret's would may hold it.
        const QString shown = text.startsWith(kSecretKey, Qt::CaseInsensitive)
                                  ? withheld(text) + QStringLiteral(", not shown whole")
                                  : QStringLiteral("\"%1\"").arg(text);
        return Done::failure(
            QStringLiteral("settings file %1 line %2 is not a comment, a [section] or key=value: %3")
                .arg(path)
                .arg(i + 1)
                .arg(shown));
    }
    return {};
}

} // namespace

Outcome<Settings> Settings::load(const QString& path) {
    QString problem;
    Settings s;
    if (!QFileInfo(path).isReadable()) {
        problem = QStringLiteral("settings file %1 cannot be read").arg(path);
        return Outcome<Settings>::failure(oneLine(problem));
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        problem = QStringLiteral("settings file %1 is not a valid INI file").arg(path);
        return Outcome<Settings>::failure(oneLine(problem));
    }
    const Done lines = wellFormedLines(path);
    problem = lines.problem();
    if (!lines)
        return Outcome<Settings>::failure(oneLine(problem));
    struct Key {
        const char* name;
        QString* target;
        bool (*valid)(const QString&);
        const char* form;
    };
    const Key keys[] = {
        {"update/baseUrl", &s.updateBaseUrl, [](const QString& v) { return isHttpUrl(v) && v.endsWith('/'); },
         "an http address ending with /"},
        {"survey/serviceUrl", &s.surveyServiceUrl, [](const QString& v) { return isServiceAddress(v); },
         "an http address of scheme, host and port only"},
        {"map/accessKey", &s.mapAccessKey,
         [](const QString& v) {
             static const QRegularExpression urlEncoded(
                 QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})+$"));
             return urlEncoded.match(v).hasMatch();
         },
         "a URL-encoded key"},
        {"map/tileUrl", &s.mapTileUrl,
         [](const QString& v) {
             return isHttpUrl(QString(v).replace('{', 'x').replace('}', 'x')) && v.contains("{z}") &&
                    v.contains("{x}") && v.contains("{y}");
         },
         "an http address holding {z}, {x} and {y}"},
        {"map/attribution", &s.mapAttribution,
         [](const QString& v) { return !v.trimmed().isEmpty() && !v.contains('\n') && v.size() <= 200; },
         "one line of at most 200 characters"},
        {"credits/blog", &s.creditsBlog, [](const QString& v) { return isHttpUrl(v); }, "an http address"},
        {"credits/email", &s.creditsEmail,
         [](const QString& v) {
             // No blank of any kind: a line break would end the address inside the mail program.
             return v.count('@') == 1 && !v.startsWith('@') && !v.endsWith('@') &&
                    std::none_of(v.begin(), v.end(),
                                 [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
         },
         "an e-mail address"},
        {"credits/twitter", &s.creditsTwitter, [](const QString& v) { return isHttpUrl(v); },
         "an http address"},
        {"conference/timeZone", &s.conferenceTimeZone,
         [](const QString& v) { return QTimeZone::isTimeZoneIdAvailable(v.toUtf8()); },
         "an IANA time zone name such as Europe/Berlin"},
    };
    QStringList known{"network/timeoutMs"};
    for (const Key& key : keys) {
        known << key.name;
        if (!ini.contains(key.name))
            continue;
        const QString value = ini.value(key.name).toString();
        if (!key.valid(value)) {
            const bool secret = key.target == &s.mapAccessKey;
            problem = QStringLiteral("setting %1 in %2 must be %3, not %4")
                          .arg(key.name, path, key.form,
                               secret ? withheld(value) : QStringLiteral("\"%1\"").arg(value));
            return Outcome<Settings>::failure(oneLine(problem));
        }
        *key.target = value;
    }
    if (ini.contains("network/timeoutMs")) {
        bool ok = false;
        const int ms = ini.value("network/timeoutMs").toString().toInt(&ok);
        if (!ok || ms < 1 || ms > 600000) {
            problem = QStringLiteral(
                          "setting network/timeoutMs in %1 must be a number of milliseconds from 1 to 600000")
                          .arg(path);
            return Outcome<Settings>::failure(oneLine(problem));
        }
        s.networkTimeoutMs = ms;
    }
    for (const QString& key : ini.allKeys()) {
        if (!known.contains(key)) {
            problem = QStringLiteral("settings file %1 holds the unknown setting %2").arg(path, key);
            return Outcome<Settings>::failure(oneLine(problem));
        }
    }
    return s;
}

} // namespace platform
