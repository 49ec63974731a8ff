/*
 * Puts together the notice shown after a restore, sentence by sentence. Each recorded favourite is
 * looked up in the loaded programme and sorted into kept or gone, so the programme must be loaded,
 * and the favourites starred again, before this is called.
 */
#include "RestoreNotice.h"

#include "ConferenceDatabase.h"

#include <QStringList>

namespace {

// Titles in quotes, three at most and then how many more: the notice has a few lines.
QString titles(const QStringList& all) {
    constexpr qsizetype kShown = 3;
    QStringList quoted;
    for (const QString& title : all.first(std::min(kShown, all.size())))
        quoted << QStringLiteral("“%1”").arg(title);
    // Five titles give “A”, “B”, “C” and 2 more; exactly three give “A”, “B” and “C”. The list
    // must not be empty, since the last step takes its final title; restoreNotice checks that
    // before calling.
    if (all.size() > kShown)
        return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(all.size() - kShown);
    if (quoted.size() == 1)
        return quoted.first();
    return quoted.first(quoted.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           quoted.last();
}

// Null both when the programme lacks the session and when it is there unstarred.
const SessionVO* starred(const ConferenceData& loaded, std::uint32_t sessionID) {
    const SessionVO* session = loaded.session(sessionID);
    return session && session->favorite ? session : nullptr;
}

} // namespace

QString restoreNotice(const ProgrammeRestore& restore, const ConferenceData& loaded) {
    if (!restore.underWay())
        return {};
    QString notice = QStringLiteral("The programme on this phone was damaged and has been installed again.");
    if (!restore.restored(ConferenceDatabase::kSessionFile))
        return notice + QStringLiteral(" Your favourites are as they were.");
    QStringList kept;
    QStringList gone;
    // A kept favourite is named by its title in the loaded programme, a gone one by the title
    // recorded with the restore.
    for (const ProgrammeRestore::Favourite& favourite : restore.favourites()) {
        if (const SessionVO* session = starred(loaded, favourite.sessionID))
            kept << session->title;
        else
            gone << favourite.title;
    }
    if (!kept.isEmpty())
        notice += QStringLiteral(" Favourites kept: %1.").arg(titles(kept));
    if (!gone.isEmpty())
        notice += QStringLiteral(" Not in the programme now: %1.").arg(titles(gone));
    // "Your favourites" is used when neither list has an entry, "Some favourites" when at least
    // one was named above.
    if (!restore.favouritesWhole())
        notice += kept.isEmpty() && gone.isEmpty()
                      ? QStringLiteral(" Your favourites could not be read; please star them again.")
                      : QStringLiteral(" Some favourites could not be read; please star them again.");
    return notice;
}
