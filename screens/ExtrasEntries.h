#pragma once

#include <span>

class ScreenContext;

// One entry of the extras sheet: the row's text (which a screen reader names it by too) and
// what choosing it does, once the sheet has closed.
struct ExtrasEntry {
    const char* text;
    void (*choose)(ScreenContext& context);
};

// The entries, in the order the sheet shows them.
std::span<const ExtrasEntry> extrasEntries();
