#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Lines the app printed, of one kind. Asking for a line that it did not print is a test failure
// that says so, with the app's standard error, and gives an empty object: a silent or crashed
// app fails the test readably instead of crashing it.
class PrintedLines {
public:
    PrintedLines(QList<QJsonObject> lines, QString kind, QString errors)
        : m_lines(std::move(lines))
        , m_kind(std::move(kind))
        , m_errors(std::move(errors)) {}

    const QJsonObject& at(qsizetype i) const;
    const QJsonObject& first() const { return at(0); }
    const QJsonObject& last() const { return at(m_lines.size() - 1); }
    qsizetype size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    QList<QJsonObject> m_lines;
    QString m_kind;
    QString m_errors;
};

// One run of the real app binary, driven by a script on its standard input.
struct AppResult {
    int exitCode = -1;
    QList<QJsonObject> lines; // every JSON line printed, in order
    QString errors;           // standard error

    // The lines that answer `state` and `dump`, in order.
    PrintedLines states() const { return linesWith(QStringLiteral("counts")); }
    PrintedLines dumps() const { return linesWith(QStringLiteral("elements")); }
    PrintedLines linesWith(const QString& key) const;
    bool printed(const QString& eventName) const;
};

// Options for a run: a fresh storage folder and the bundled package unless told otherwise, no
// network, and a virtual clock at a fixed moment of the conference.
struct AppOptions {
    explicit AppOptions(QString storageDir, QString packageDir = {})
        : storage(std::move(storageDir))
        , package(std::move(packageDir)) {}

    QString storage;
    QString package;
    QString screen = QStringLiteral("480x800");
    QString network = QStringLiteral("none");
    QString now = QStringLiteral("2012-04-16T09:30:00");
    QStringList extra;
    // The size no file of the app may grow beyond (a process file size limit): every write
    // past it fails, as on a full disk. No limit when absent.
    std::optional<qint64> fileSizeLimit;
};

AppResult runApp(const AppOptions& options, const QString& script);
// Runs the binary with exactly these arguments and no script input.
AppResult runAppRaw(const QStringList& arguments, const QString& stdinText = {});

// An element of a dump by path (or by name when the path has no "/"); an empty object when absent.
QJsonObject element(const QJsonObject& dump, const QString& pathOrName);
// The object of that name anywhere in the objects of an `accessible` line; an empty object when
// absent.
QJsonObject accessibleObject(const QJsonArray& objects, const QString& name);
