// The desktop portal's answer for the colour scheme, as QtDBus hands it over: any tree of
// values that a D-Bus reply can carry (variants inside variants, numbers of every kind, texts,
// bytes, lists, object paths), built from the input's bytes. Reading it gives a scheme only
// for the unsigned numbers that name one, and nothing for anything else, however deep.

#include "FuzzInput.h"
#include "system/AppearancePortal.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    quint32 word() {
        quint32 w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | byte();
        return w;
    }
    QByteArray run() {
        const std::size_t n = std::min<std::size_t>(byte() % 16, m_size - std::min(m_at, m_size));
        QByteArray out(reinterpret_cast<const char*>(m_data + m_at), static_cast<qsizetype>(n));
        m_at += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// What a reply's value is, down to the innermost number, and whether it names a scheme.
struct Innermost {
    bool isSchemeNumber = false;
    int variants = 0;
};

QVariant valueOf(Bytes& in, int depth, Innermost& innermost) {
    switch (depth > 64 ? 255 : in.byte() % 10) {
    case 0: {
        Innermost inside;
        QVariant v = QVariant::fromValue(QDBusVariant(valueOf(in, depth + 1, inside)));
        innermost = {inside.isSchemeNumber, inside.variants + 1};
        return v;
    }
    case 1: {
        const quint32 n = in.byte() % 2 ? in.byte() % 4 : in.word();
        innermost.isSchemeNumber = n <= 2;
        return QVariant::fromValue(n);
    }
    case 2:
        return QVariant::fromValue(static_cast<qint32>(in.word()));
    case 3:
        return QVariant::fromValue(QString::fromUtf8(in.run()));
    case 4:
        return QVariant::fromValue(in.run());
    case 5:
        return QVariant::fromValue(in.byte() % 2 == 1);
    case 6: {
        QVariantList list;
        Innermost ignored;
        for (int n = in.byte() % 4; n > 0; --n)
            list << valueOf(in, depth + 1, ignored);
        return list;
    }
    case 7:
        return QVariant::fromValue(static_cast<quint64>(in.word()));
    case 8:
        return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop")));
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the types the run registered are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    Innermost innermost;
    const QVariant answer = valueOf(in, 0, innermost);
    const auto scheme = platform::schemeFromPortal(answer);
    // The reader looks through at most four variants to the number inside.
    const bool names = innermost.isSchemeNumber && innermost.variants <= 4;
    if (scheme.has_value() != names)
        qFatal("the portal's answer was read as %s", scheme ? "a scheme" : "nothing");
    return 0;
}
