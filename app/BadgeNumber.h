#pragma once

#include <QString>
#include <optional>

// What the store's `attendeeID` key gives the app: the badge number, or NaN when none is stored.
// The service decides which numbers are badge numbers, so whatever number a validation stored
// (a fraction, zero, NaN, one beyond the exact whole numbers) is read back as it was stored.
struct StoredBadgeNumber {
    double attendeeID;
    // One line when the key held something that is no number; empty otherwise.
    QString problem;
};

// `present`: the key is in the store; `number`: its value when it is a stored number.
StoredBadgeNumber readBadgeNumber(bool present, std::optional<double> number);
