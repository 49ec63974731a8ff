// The conference data server's update file, read and applied as the updater applies it (the
// session actions, then the speaker actions; an add only where its lookup finds nothing; a
// failed statement ends its phase) on in-memory copies of the bundled programme. Whatever the
// file holds, reading it and building its statements never fails, each statement runs or is
// refused by SQLite, and both databases stay sound. The updater's reading of the file, quick
// for plain XML, agrees with the full reader: it refuses the same files, and builds every
// element as the whole document's tree holds it.

#include "FuzzInput.h"
#include "ProgrammeSource.h"
#include "ProgrammeWriter.h"
#include "UpdateDocument.h"
#include "UpdateFile.h"
#include "XmlTree.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace {

QString g_programme;

sqlite3* inMemoryCopy(const QString& file) {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open(":memory:", &copy) != SQLITE_OK)
        qFatal("the programme databases cannot be opened");
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        qFatal("the programme databases cannot be copied");
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    return copy;
}

int bind(sqlite3_stmt* stmt, int index, const platform::SqlValue& value) {
    using Type = platform::SqlValue::Type;
    switch (value.type) {
    case Type::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case Type::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case Type::Text: {
        const QByteArray utf8 = value.text.toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                                 SQLITE_TRANSIENT);
    }
    case Type::Blob:
        return sqlite3_bind_blob(stmt, index, value.blob.constData(), static_cast<int>(value.blob.size()),
                                 SQLITE_TRANSIENT);
    case Type::Null:
        break;
    }
    return sqlite3_bind_null(stmt, index);
}

// Runs the statement as the app's connections do; false when SQLite refuses it. `rows` counts
// the rows of its result.
bool run(sqlite3* db, const UpdateStatement& statement, int& rows) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.text.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool bound = true;
    for (const auto& [name, value] : statement.params) {
        const QByteArray key = (name.startsWith(':') ? name : ':' + name).toUtf8();
        const int index = sqlite3_bind_parameter_index(stmt, key.constData());
        bound = bound && index != 0 && bind(stmt, index, value) == SQLITE_OK;
    }
    int step = SQLITE_DONE;
    rows = 0;
    while (bound && (step = sqlite3_step(stmt)) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return bound && step == SQLITE_DONE;
}

struct Phase {
    const char* element;
    UpdateStatement (*update)(const XmlElement&);
    UpdateStatement (*remove)(const XmlElement&);
    UpdateStatement (*lookup)(const XmlElement&);
    UpdateStatement (*insert)(const XmlElement&);
};

bool sameElement(const XmlElement& a, const XmlElement& b) {
    if (a.name != b.name || a.text != b.text || a.markup() != b.markup() || a.attributes != b.attributes ||
        a.children.size() != b.children.size())
        return false;
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        if (!sameElement(*a.children[i], *b.children[i]))
            return false;
    }
    return true;
}

void apply(sqlite3* db, const UpdateDocument& document, const XmlElement& whole, const Phase& phase) {
    const QString name = QString::fromLatin1(phase.element);
    const QList<const XmlElement*> expected = whole.childrenNamed(name);
    const QList<qsizetype> positions = document.childrenNamed(name);
    if (positions.size() != expected.size())
        qFatal("the update file's reader found other elements than the full reader");
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const XmlElement element = document.child(positions[i]);
        if (!sameElement(element, *expected[i]))
            qFatal("the update file's reader built an element otherwise than the full reader");
        int rows = 0;
        bool ran = true;
        switch (actionOf(element)) {
        case UpdateAction::Update:
            ran = run(db, phase.update(element), rows);
            break;
        case UpdateAction::Delete:
            ran = run(db, phase.remove(element), rows);
            break;
        case UpdateAction::Add:
            ran = run(db, phase.lookup(element), rows) && (rows > 0 || run(db, phase.insert(element), rows));
            break;
        case UpdateAction::Other:
            break;
        }
        if (!ran)
            return;
    }
}

void checkSound(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    const bool sound = sqlite3_step(stmt) == SQLITE_ROW &&
                       qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    if (!sound)
        qFatal("a database failed its integrity check after an update");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    const auto programme = readProgramme(QStringLiteral(QUILLON_SOURCE "/assets/data"));
    if (!programme.ok())
        qFatal("%s", qPrintable(programme.problem()));
    g_programme = fuzz::scratchFolder();
    if (const platform::Done written = writeProgramme(programme.value(), g_programme); !written)
        qFatal("%s", qPrintable(written.problem()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<XmlElement> whole = parseXml(bytes);
    const std::optional<UpdateDocument> document = UpdateDocument::read(bytes);
    if (whole.has_value() != document.has_value())
        qFatal("the update file's reader and the full reader disagree on whether it is well-formed");
    if (!document)
        return 0;
    sqlite3* sessions = inMemoryCopy(g_programme + "/sessions.db");
    sqlite3* speakers = inMemoryCopy(g_programme + "/speakers.db");
    apply(sessions, *document, *whole,
          {"session", sessionUpdate, sessionDelete, sessionLookup, sessionInsert});
    apply(speakers, *document, *whole,
          {"speakerData", speakerUpdate, speakerDelete, speakerLookup, speakerInsert});
    checkSound(sessions);
    checkSound(speakers);
    sqlite3_close(sessions);
    sqlite3_close(speakers);
    return 0;
}
