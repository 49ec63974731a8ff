/*
 * Appends JSON to a byte array as the calls come in, with no tree of its own. A stack holds one
 * flag for each open container, and its depth gives the indent; together with the flag for a
 * pending key it decides what goes before the next value. Each begin needs its end, and each key
 * must be followed by one value. A finished outermost value is closed with a line break.
 */
#include "JsonWriter.h"

#include "NumberText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

void writeString(QByteArray& out, QStringView text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        // `char` may be signed; without the cast the UTF-8 bytes from 0x80 up would be negative,
        // fall under 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
            else
                out += byte;
        }
    }
    out += '"';
}

} // namespace

void JsonWriter::beforeValue() {
    // A value after its key stays on the key's line; the comma and the indent were already written
    // before the key.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The outermost value has nothing before it.
    if (m_empty.isEmpty())
        return;
    if (!m_empty.last())
        m_out += ',';
    m_empty.last() = false;
    m_out += '\n' + QByteArray(2 * m_empty.size(), ' ');
}

void JsonWriter::begin(char bracket) {
    beforeValue();
    m_out += bracket;
    m_empty.append(true);
}

void JsonWriter::end(char bracket) {
    // Taken off first, so that the closing bracket is indented like the line that opened it: with
    // one container left open, by two blanks. An empty container closes at once, as "[]".
    const bool empty = m_empty.takeLast();
    if (!empty)
        m_out += '\n' + QByteArray(2 * m_empty.size(), ' ');
    m_out += bracket;
    if (m_empty.isEmpty())
        m_out += '\n';
}

void JsonWriter::beginObject() {
    begin('{');
}

void JsonWriter::endObject() {
    end('}');
}

void JsonWriter::beginArray() {
    begin('[');
}

void JsonWriter::endArray() {
    end(']');
}

void JsonWriter::key(QStringView name) {
    beforeValue();
    writeString(m_out, name);
    m_out += ": ";
    m_afterKey = true;
}

void JsonWriter::value(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Array:
        beginArray();
        for (const auto& item : value.toArray())
            this->value(item);
        endArray();
        return;
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            field(it.key(), it.value());
        endObject();
        return;
    }
    default:
        break;
    }
    // Only for scalars: arrays and objects have returned above, as `begin` calls this itself and a
    // second call would write a second comma.
    beforeValue();
    switch (value.type()) {
    case QJsonValue::String:
        writeString(m_out, value.toString());
        break;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // JSON has no way to write infinity or NaN.
        m_out += std::isfinite(d) ? numberToText(d).toLatin1() : QByteArray("null");
        break;
    }
    case QJsonValue::Bool:
        m_out += value.toBool() ? "true" : "false";
        break;
    default:
        m_out += "null";
        break;
    }
    if (m_empty.isEmpty())
        m_out += '\n';
}
