#pragma once

#include "Screen.h"

#include <QString>
#include <memory>
#include <vector>

// The screens of the app, numbered 1 to 13, with the label by which others show them, the
// layout they are built from, and the identifier under which their exit answers the Back key.
struct ScreenEntry {
    int number;
    QString label;    // empty for the start-up screen
    QString layout;   // file under layouts/
    QString screenID; // the Back key's key for `exit`; empty when the screen sets none
    std::unique_ptr<Screen> unit;
};

class ScreenTable {
public:
    void add(ScreenEntry entry) { m_entries.push_back(std::move(entry)); }
    const ScreenEntry* byLabel(const QString& label) const;
    const ScreenEntry* byNumber(int number) const;
    const ScreenEntry* byScreenId(const QString& screenID) const;

private:
    std::vector<ScreenEntry> m_entries;
};
