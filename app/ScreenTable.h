#pragma once

#include "Screen.h"

#include <QString>
#include <memory>
#include <vector>

// The screens of the app, numbered 1 to 13, with the label by which others show them and the
// identifier that the screen's showing makes current and under which its exit answers the Back
// key. The layout each is built from is the unit's own (its needs).
struct ScreenEntry {
    int number;
    QString label;    // empty for the start-up screen
    QString screenID; // empty when showing the screen leaves the identifier as it was
    std::unique_ptr<Screen> unit;
};

class ScreenTable {
public:
    void add(ScreenEntry entry) { m_entries.push_back(std::move(entry)); }
    const ScreenEntry* byLabel(const QString& label) const;
    const ScreenEntry* byNumber(int number) const;
    const ScreenEntry* byScreenId(const QString& screenID) const;
    const std::vector<ScreenEntry>& entries() const { return m_entries; }

private:
    std::vector<ScreenEntry> m_entries;
};
