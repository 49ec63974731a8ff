#include "ScheduleReader.h"

namespace {

// The first character of the document, past a byte-order mark and blanks.
char firstCharacter(QIODevice& file) {
    const QByteArray start = file.peek(4096);
    if (start.startsWith("\xFE\xFF") || start.startsWith("\xFF\xFE"))
        return '<'; // UTF-16, which only XML may be
    qsizetype i = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < start.size() &&
           (start.at(i) == ' ' || start.at(i) == '\t' || start.at(i) == '\n' || start.at(i) == '\r'))
        ++i;
    return i < start.size() ? start.at(i) : '\0';
}

} // namespace

platform::Outcome<ScheduleFile> readScheduleFile(QIODevice& file, const QString& label) {
    switch (firstCharacter(file)) {
    case '<':
        return readScheduleXml(file, label);
    case '{':
        return readScheduleJson(file.readAll(), label);
    default:
        return platform::Outcome<ScheduleFile>::failure(
            QStringLiteral("%1: not a schedule file (neither frab's XML nor its JSON twin)").arg(label));
    }
}
