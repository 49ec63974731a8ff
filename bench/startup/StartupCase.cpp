/*
 * Drives one program through repeated child runs and keeps the figures of the runs that succeed.
 * prepare() sets the work folder that every later step relies on, so it must come before
 * measure(), and openLongestDay(), where used, must come before both, because it changes the
 * script, the arguments and the expected end state. Both go through runOnce(), which hands the
 * same output file names to each run; checkState() and the error texts therefore read those files
 * before the next run starts. Storage::None switches off the script, the storage folder and the
 * state check together.
 */
#include "StartupCase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// The state line comes once the start-up chain has run and the main menu has been painted (and
// whatever the case does after it has run): its arrival is the moment the menu is shown.

QJsonArray sourceArray(const QString& path) {
    QFile file(path);
    // An unreadable file, broken JSON or a top-level value that is no array all end as an empty
    // array, so callers see no error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// A missing file gives -1, not 0, so that checkState() cannot take an absent source for an empty
// programme that matches zero counts.
qsizetype sourceLength(const QString& path) {
    return QFile::exists(path) ? sourceArray(path).size() : -1;
}

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday"};
// The day arrow that steps to the next day, and the main menu's schedule button.
const QByteArray kNextDay = "tap 448 141\n";
const QByteArray kOpenSchedule = "tap 125 225\n";

QString firstLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The limit of 2000 bytes keeps a long error output from flooding the one-line messages this
    // text goes into.
    return QString::fromLocal8Bit(file.read(2000)).trimmed();
}

} // namespace

// m_storage keeps its default None here, which is what makes runOnce() pass these arguments on
// unchanged.
StartupCase::StartupCase(QString name, QString program, QStringList arguments)
    : m_name(std::move(name))
    , m_program(std::move(program))
    , m_arguments(std::move(arguments)) {}

StartupCase::StartupCase(QString name, QString app, QString package, QString source, Storage storage)
    : m_name(std::move(name))
    , m_program(std::move(app))
    , m_package(std::move(package))
    , m_source(std::move(source))
    , m_storage(storage) {}

void StartupCase::openLongestDay() {
    int counts[4] = {0, 0, 0, 0};
    // A session whose day is none of the four names adds to no count, though sourceLength() still
    // counts it.
    for (const auto& v : sourceArray(QDir(m_source).filePath(QStringLiteral("sessions.json")))) {
        for (int day = 0; day < 4; ++day)
            counts[day] +=
                v.toObject().value(QLatin1String("day")).toString() == QLatin1String(kDayNames[day]);
    }
    // max_element returns the first maximum, so a tie goes to the earlier day and a source without
    // sessions gives 0, Sunday. The index then sets the number of arrow taps: Monday (1) gives 4 %
    // 4 = 0, Wednesday (3) gives 6 % 4 = 2 and Sunday (0) gives 3.
    m_openedDay = static_cast<int>(std::max_element(counts, counts + 4) - counts);
    // The run starts on Monday, so the schedule opens on Monday.
    m_afterMenu = kOpenSchedule + kNextDay.repeated((m_openedDay + 3) % 4) + "settle\n";
}

QByteArray StartupCase::timedScript() const {
    return m_storage == Storage::None ? QByteArray() : "settle\n" + m_afterMenu + "state\nquit\n";
}

ChildRun StartupCase::runOnce(const QByteArray& script, QString& storageUsed) {
    const QDir work(m_workDir);
    // Only the numbered name changes from run to run: a Fresh case is checked in storage-0 and
    // first timed in storage-1, while an Installed case returns to the same folder.
    storageUsed = m_storage == Storage::Installed
                      ? work.filePath(QStringLiteral("storage"))
                      : work.filePath(QStringLiteral("storage-%1").arg(m_runCount));
    ++m_runCount;
    QStringList arguments = m_arguments;
    if (m_storage != Storage::None) {
        QDir().mkpath(storageUsed);
        arguments = {"--script", "-", "--storage", storageUsed, "--package", m_package, "--network", "none"};
        if (m_openedDay >= 0)
            arguments << "--now"
                      << "2012-04-15T09:00:00";
    }
    return runChild(m_program, arguments, script, work.filePath(QStringLiteral("stdout")),
                    work.filePath(QStringLiteral("stderr")), work.filePath(QStringLiteral("result")));
}

QString StartupCase::checkState(const QString& storageUsed) const {
    QFile output(QDir(m_workDir).filePath(QStringLiteral("stdout")));
    if (!output.open(QIODevice::ReadOnly))
        return QStringLiteral("no output");
    QJsonObject state;
    // The last line with a `counts` object wins. Lines that are not JSON objects parse to an empty
    // object and are passed over, and without any match the empty state fails the screen test
    // below.
    while (!output.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(output.readLine()).object();
        if (line.contains(QLatin1String("counts")))
            state = line;
    }
    if (m_openedDay < 0 && state.value(QLatin1String("screenID")).toString() != QLatin1String("main"))
        return QStringLiteral("the app did not reach the main menu");
    if (m_openedDay >= 0 && (state.value(QLatin1String("screenID")).toString() != QLatin1String("schedule") ||
                             state.value(QLatin1String("currentDay")).toInt() != m_openedDay))
        return QStringLiteral("the app did not open the schedule on day %1").arg(m_openedDay);
    const QJsonObject counts = state.value(QLatin1String("counts")).toObject();
    const int sessions = counts.value(QLatin1String("sundayData")).toInt() +
                         counts.value(QLatin1String("mondayData")).toInt() +
                         counts.value(QLatin1String("tuesdayData")).toInt() +
                         counts.value(QLatin1String("wednesdayData")).toInt();
    const qsizetype wantedSessions = sourceLength(QDir(m_source).filePath(QStringLiteral("sessions.json")));
    const qsizetype wantedSpeakers = sourceLength(QDir(m_source).filePath(QStringLiteral("speakers.json")));
    if (sessions != wantedSessions || counts.value(QLatin1String("speakers")).toInt() != wantedSpeakers)
        return QStringLiteral("the main menu came with %1 sessions and %2 speakers, not %3 and %4")
            .arg(sessions)
            .arg(counts.value(QLatin1String("speakers")).toInt())
            .arg(wantedSessions)
            .arg(wantedSpeakers);
    // Only the presence of the two files is tested here; the counts above speak for their
    // contents.
    for (const QString& name : {QStringLiteral("speakers.db"), QStringLiteral("sessions.db")}) {
        if (!QFile::exists(QDir(storageUsed).filePath(name)))
            return QStringLiteral("%1 was not installed in the storage folder").arg(name);
    }
    return {};
}

QString StartupCase::prepare(const QString& workDir) {
    m_workDir = workDir;
    QDir().mkpath(m_workDir);
    QString storageUsed;
    if (m_storage == Storage::Installed) {
        // This run uses the full timed script, so the storage folder has been through a complete
        // start and exit before the checking run reuses it.
        const ChildRun install = runOnce(timedScript(), storageUsed);
        if (!install.problem.isEmpty() || install.exitCode != 0)
            return QStringLiteral("the installing run failed: %1 %2")
                .arg(install.problem, firstLines(QDir(m_workDir).filePath(QStringLiteral("stderr"))));
    }
    const ChildRun check = runOnce(timedScript(), storageUsed);
    if (!check.problem.isEmpty())
        return check.problem;
    if (check.exitCode != 0)
        return QStringLiteral("exit code %1: %2")
            .arg(check.exitCode)
            .arg(firstLines(QDir(m_workDir).filePath(QStringLiteral("stderr"))));
    m_notes = firstLines(QDir(m_workDir).filePath(QStringLiteral("stderr")));
    // The check has to precede the removal below, since it looks for the databases in that folder.
    QString problem = m_storage == Storage::None ? QString() : checkState(storageUsed);
    if (m_storage == Storage::Fresh)
        QDir(storageUsed).removeRecursively();
    return problem;
}

QString StartupCase::measure() {
    QString storageUsed;
    const ChildRun run = runOnce(timedScript(), storageUsed);
    // The folder goes once the child has been measured, so the deletion stays out of the figures,
    // and before the failure returns, so a failed run leaves none behind.
    if (m_storage == Storage::Fresh)
        QDir(storageUsed).removeRecursively();
    if (!run.problem.isEmpty())
        return run.problem;
    if (run.exitCode != 0)
        return QStringLiteral("exit code %1: %2")
            .arg(run.exitCode)
            .arg(firstLines(QDir(m_workDir).filePath(QStringLiteral("stderr"))));
    // The floor writes nothing: it has shown its view when it ends.
    m_shownMs.push_back(run.firstLineMs >= 0 ? run.firstLineMs : run.wallMs);
    // All four figures are added only after both failure checks, so the vectors stay equally long
    // and one index means the same run in each.
    m_wallMs.push_back(run.wallMs);
    m_cpuMs.push_back(run.cpuMs);
    m_peakMiB.push_back(run.peakMiB);
    return {};
}
