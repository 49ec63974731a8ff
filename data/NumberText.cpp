/*
 * Converts text to double and back, and reduces a double to 32 unsigned bits. The functions share
 * no state; text that is no number travels on as NaN, which toUint32 then turns into 0.
 */
#include "NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

double numberFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    if (decimal.match(t).hasMatch())
        return QLocale::c().toDouble(t);
    if (hex.match(t).hasMatch()) {
        // Summed in a double, so that a long text loses precision rather than wrapping around:
        // 0x1F gives 1 * 16 + 15 = 31.
        double v = 0;
        for (const QChar c : t.mid(2))
            v = v * 16 + QString(c).toInt(nullptr, 16);
        return v;
    }
    if (t == "Infinity" || t == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (t == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
}

std::uint32_t toUint32(double value) {
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    const double two32 = 4294967296.0;
    double m = std::fmod(truncated, two32);
    // fmod keeps the sign of its dividend: -1 stays -1 and becomes 4294967295 here.
    if (m < 0)
        m += two32;
    return static_cast<std::uint32_t>(m);
}

QString numberToText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == std::trunc(value) && std::fabs(value) < 1e21)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
