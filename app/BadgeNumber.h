#pragma once

#include <QString>
#include <optional>

// A badge number as a validation stores it: a whole number from 1 to 2^53 - 1, the range in
// which every whole number is exact as a double.
constexpr double kLargestBadgeNumber = 9007199254740991.0;

// What the store's `attendeeID` key gives the app: the badge number, or NaN when none is stored.
struct StoredBadgeNumber {
    double attendeeID;
    // One line when the key held a value that no validation stores; empty otherwise.
    QString problem;
};

// `present`: the key is in the store; `number`: its value when it is a stored number.
StoredBadgeNumber readBadgeNumber(bool present, std::optional<double> number);
