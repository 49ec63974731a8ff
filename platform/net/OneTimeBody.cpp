#include "net/OneTimeBody.h"

#include <algorithm>
#include <cstring>

namespace platform {

OneTimeBody::OneTimeBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent)
    , m_bytes(std::move(bytes)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool OneTimeBody::seek(qint64 pos) {
    // A rewind (reset() is a seek to 0) would send again what has gone out.
    if (m_taken && pos < this->pos())
        return false;
    return QIODevice::seek(pos);
}

qint64 OneTimeBody::readData(char* data, qint64 maxSize) {
    const qint64 count = std::min(maxSize, m_bytes.size() - pos());
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + pos(), std::size_t(count));
    m_taken = true;
    return count;
}

} // namespace platform
