#pragma once

#include <QString>
#include <cstdint>

// Numbers read from texts the way the programme's data has always been read: blanks around the
// number are ignored, an empty or blank text is 0, decimal (with sign, fraction and exponent)
// and 0x hexadecimal forms are numbers, and anything else is NaN.
double numberFromText(const QString& text);

// A number made an unsigned 32-bit integer: the fraction cut off, taken modulo 2^32; NaN and
// the infinities give 0.
std::uint32_t toUint32(double value);

// A number in its shortest decimal text: 2 gives "2", 0.5 gives "0.5", NaN gives "NaN".
QString numberToText(double value);
