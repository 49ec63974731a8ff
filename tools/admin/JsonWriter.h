#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QStringView>

// JSON written as it goes, two blanks a level, with an object's keys in the order they are
// written (QJsonDocument sorts them), so that a file reads in the order of its fields.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out)
        : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value, inside an object.
    void key(QStringView name);
    // A scalar, or an array or object as a whole (its keys sorted).
    void value(const QJsonValue& value);
    void field(QStringView name, const QJsonValue& v) {
        key(name);
        value(v);
    }

private:
    void beforeValue();
    void begin(char bracket);
    void end(char bracket);

    QByteArray& m_out;
    QList<bool> m_empty; // for each open container: nothing written into it yet
    bool m_afterKey = false;
};
