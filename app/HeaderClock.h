#pragma once

#include <QString>

// The header clock's text: hour without a leading zero, two-digit minutes and AM or PM.
QString doubleDigitFormat(unsigned value);
QString clockText(int hour, int minute);
