/*
 * Composes made-up names, titles and HTML passages by drawing entries from fixed word lists. All
 * draws come from the one generator seeded in the constructor, so each call moves the state on and
 * the order of calls shapes everything that follows. Short texts are joined directly from picks;
 * session details and biographies both run through html, which asks a callback for one sentence
 * after another and packs them into paragraphs. Changing the length of a list, or adding a draw,
 * changes the texts a given seed yields from that point on.
 */
#include "FillerText.h"

#include <QStringList>

namespace {

// A start and an end are joined without a separator: "Cal" and "ric" make "Calric". The 25 starts
// and 12 ends allow 300 pairings, so first names repeat in a large programme.
const char* const kFirstStarts[] = {"Al",  "Bre", "Cal", "Dor", "Eli", "Fen", "Gal", "Hal",  "Ilo",
                                    "Jas", "Kel", "Lor", "Mir", "Nao", "Ori", "Pel", "Quin", "Ros",
                                    "Sae", "Tov", "Ula", "Ven", "Wyn", "Yar", "Zel"};
const char* const kFirstEnds[] = {"na", "ric", "lo", "ssa", "dan", "mi", "th", "ra", "ven", "lie", "o", "ek"};
const char* const kLastStarts[] = {"Ash", "Bram", "Cor", "Dal",  "Est", "Fal", "Grim", "Hest", "Iv",
                                   "Jor", "Kest", "Lun", "Marr", "Nor", "Ost", "Pra",  "Quil", "Ros",
                                   "Sel", "Tal",  "Umb", "Ver",  "Wil", "Yst", "Zan"};
// The empty entry lets a start meet an end directly, as in "Ash" and "vane" for "Ashvane".
const char* const kLastMiddles[] = {"a", "e", "i", "o", "en", ""};
const char* const kLastEnds[] = {"vane",  "dorf", "quist",  "mere", "loft",
                                 "brand", "sel",  "thorne", "wyn",  "mark"};

const char* const kCompanyWords[] = {"Amber",  "Cobalt",  "Drift",   "Ember",  "Fennel",  "Granite",
                                     "Indigo", "Juniper", "Kestrel", "Lumen",  "Marble",  "Nimbus",
                                     "Opal",   "Pebble",  "Quartz",  "Russet", "Saffron", "Tidal",
                                     "Umber",  "Velvet",  "Willow",  "Zephyr"};
const char* const kCompanyNouns[] = {"Lantern", "Orchard", "Compass", "Kite",  "Anchor", "Meadow",
                                     "Beacon",  "Ferry",   "Loom",    "Prism", "Quay",   "Thicket"};
const char* const kCompanySuffixes[] = {"Works",   "Labs",       "Studio",  "Software",
                                        "Systems", "Collective", "Digital", "Apps"};

const char* const kJobTitles[] = {"Mobile Developer",     "Interaction Designer", "Release Engineer",
                                  "Software Architect",   "Product Manager",      "UX Researcher",
                                  "Data Engineer",        "Developer Advocate",   "Founder",
                                  "Engineering Manager",  "Graphics Engineer",    "Test Automation Lead",
                                  "Performance Engineer", "Visual Designer",      "Security Engineer",
                                  "Principal Engineer",   "Technical Director",   "Localization Lead"};

const char* const kGerunds[] = {"Building", "Designing", "Testing",    "Shipping",   "Measuring",
                                "Scaling",  "Taming",    "Rethinking", "Animating",  "Debugging",
                                "Securing", "Profiling", "Sketching",  "Untangling", "Caching"};
const char* const kAdjectives[] = {"offline", "quiet",   "fast",    "friendly", "tiny",    "patient",
                                   "modular", "shared",  "layered", "gentle",   "careful", "portable",
                                   "visual",  "durable", "nimble",  "honest",   "steady",  "curious"};
// Kept in lower case and in the singular: titles capitalize them through titleCase, and the places
// that need a plural append an "s", so a noun with an irregular plural would not fit.
const char* const kNouns[] = {"layout",        "schedule",       "network layer",  "data model",
                              "animation",     "sync queue",     "test suite",     "release plan",
                              "prototype",     "storage format", "gesture",        "build pipeline",
                              "design system", "cache",          "notification",   "list view",
                              "crash report",  "welcome screen", "colour palette", "settings page"};
const char* const kAudiences[] = {"Small Teams",  "Small Screens", "Busy People",      "New Developers",
                                  "Every Device", "Slow Networks", "Large Programmes", "First Releases"};
const char* const kTitleSuffixes[] = {" in Practice",  " Without Tears",      ": Lessons Learned",
                                      " from Scratch", " for the Rest of Us", ", Step by Step"};

const char* const kSubjects[] = {"This session",   "This talk",           "The speaker",      "Our team",
                                 "Every project",  "A good tool",         "The audience",     "The demo",
                                 "A small change", "The first prototype", "A careful review", "The workshop"};
const char* const kVerbs[] = {"shows",    "explains",  "explores", "compares",   "questions",
                              "measures", "describes", "revisits", "simplifies", "untangles"};
const char* const kDeterminers[] = {"the", "a", "every", "one", "each"};
// Each tail brings its own leading space, so an empty one leaves no gap before the full stop. Two
// of the twelve are empty, which ends about one sentence in six at its noun.
const char* const kTails[] = {" on small screens",
                              " without a network",
                              " in under a minute",
                              " for the first time",
                              " across every device",
                              " before launch day",
                              " with fewer surprises",
                              " step by step",
                              " long after release",
                              " under a deadline",
                              "",
                              ""};

const char* const kBioVerbs[] = {"has spent", "spent"};
const char* const kBioPursuits[] = {
    "building tools for designers",     "teaching evening classes in programming",
    "maintaining a small open library", "writing about interface details",
    "running a local meetup",           "reviewing code for new contributors",
    "drawing comics about software",    "repairing old radios"};
const char* const kBioLikes[] = {"enjoys long walks along the river",
                                 "collects paper maps",
                                 "bakes bread every weekend",
                                 "plays the cello badly but happily",
                                 "keeps bees on a city roof",
                                 "restores wooden sailing boats",
                                 "runs before breakfast",
                                 "keeps a notebook of broken interfaces"};

// The test for empty text is needed because there is no first character to replace.
QString capitalized(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Works on the pieces between single spaces: "network layer" becomes "Network Layer". The length
// stays the same for these word lists.
QString titleCase(const QString& text) {
    QStringList words = text.split(' ');
    for (QString& word : words)
        word = capitalized(word);
    return words.join(' ');
}

} // namespace

FillerText::FillerText(quint32 seed)
    : m_random(seed) {}

// The bound must be above 0; a negative one would turn into a huge unsigned number in the cast.
int FillerText::below(int bound) {
    return static_cast<int>(m_random.bounded(static_cast<quint32>(bound)));
}

// generateDouble stays below 1, so a chance of 1 is always true and a chance of 0 never is.
bool FillerText::chance(double p) {
    return m_random.generateDouble() < p;
}

// N is deduced from the array, so a list can grow or shrink without a count to keep in step. The
// words are read as Latin-1, which plain ASCII entries satisfy.
template <std::size_t N> QString FillerText::pick(const char* const (&words)[N]) {
    return QString::fromLatin1(words[below(static_cast<int>(N))]);
}

QString FillerText::firstName() {
    return pick(kFirstStarts) + pick(kFirstEnds);
}

QString FillerText::lastName() {
    return pick(kLastStarts) + pick(kLastMiddles) + pick(kLastEnds);
}

QString FillerText::company() {
    return pick(kCompanyWords) + ' ' + pick(kCompanyNouns) + ' ' + pick(kCompanySuffixes);
}

QString FillerText::jobTitle() {
    return pick(kJobTitles);
}

// Picks one of three patterns at random and puts the track's prefix, if it has one, in front. The
// prefix counts towards the length limits.
QString FillerText::sessionTitle(const QString& track) {
    const QString prefix = track == QLatin1String("Keynote")    ? QStringLiteral("Keynote: ")
                           : track == QLatin1String("Hands-On") ? QStringLiteral("Workshop: ")
                                                                : QString();
    for (;;) {
        QString title = prefix;
        switch (below(3)) {
        case 0:
            title +=
                pick(kGerunds) + ' ' + titleCase(pick(kAdjectives)) + ' ' + titleCase(pick(kNouns)) + 's';
            break;
        case 1:
            title += titleCase(pick(kNouns)) + QStringLiteral(" and ") + titleCase(pick(kNouns)) +
                     QStringLiteral(": ") + pick(kGerunds) + QStringLiteral(" for ") + pick(kAudiences);
            break;
        default:
            title += pick(kGerunds) + QStringLiteral(" the ") + titleCase(pick(kNouns));
            break;
        }
        // "Taming the Cache" has 16 characters and gets a suffix, for instance " in Practice",
        // which brings it to 28. With the prefix "Keynote: " it has 25 and stays as it is.
        if (title.size() < 20)
            title += pick(kTitleSuffixes);
        // A title outside the range is dropped and drawn afresh. With these lists the longest is
        // 76 characters, a "Workshop: " title of the second pattern, so the first draw passes;
        // longer words could bring the loop into play, and lists that never fit would keep it
        // running.
        if (title.size() >= 20 && title.size() <= 80)
            return title;
    }
}

QString FillerText::detailSentence() {
    return pick(kSubjects) + ' ' + pick(kVerbs) + ' ' + pick(kDeterminers) + ' ' + pick(kAdjectives) + ' ' +
           pick(kNouns) + pick(kTails) + '.';
}

// Half of the sentences tell of 2 to 19 years spent on a pursuit, the other half of a pastime.
QString FillerText::bioSentence(const QString& firstName) {
    if (chance(0.5))
        return firstName + ' ' + pick(kBioVerbs) + QStringLiteral(" %1 years ").arg(2 + below(18)) +
               pick(kBioPursuits) + '.';
    return firstName + ' ' + pick(kBioLikes) + '.';
}

// Makes three to five items. The caller decides whether the list fits, so nothing here looks at a
// length.
QString FillerText::bulletList() {
    QString list = QStringLiteral("<ul>");
    const int items = 3 + below(3);
    for (int i = 0; i < items; ++i)
        list += QStringLiteral("<li>") + capitalized(pick(kAdjectives)) + ' ' + pick(kNouns) + 's' +
                pick(kTails) + QStringLiteral("</li>");
    return list + QStringLiteral("</ul>");
}

// Sentences go into paragraphs until the next one would pass a length picked in the range; a
// sentence is short enough that the minimum is always reached without passing the maximum.
QString FillerText::html(const QString& opening, int minLength, int maxLength, bool withLists,
                         const std::function<QString()>& sentence) {
    // Both ends of the range can be drawn: 200 and 1200 give 200 + below(1001). The maximum must
    // not be less than the minimum.
    const int target = minLength + below(maxLength - minLength + 1);
    const int paragraphTags = 7; // <p></p>
    QString text;
    QString paragraph = opening;
    // The opening counts as the first sentence of its paragraph, and each paragraph is closed at
    // two to four sentences.
    int sentences = opening.isEmpty() ? 0 : 1;
    int paragraphLimit = 2 + below(3);
    for (;;) {
        // The length the result would have if the loop stopped here, with the open paragraph
        // wrapped in its tags.
        const int closed =
            static_cast<int>(text.size() + (paragraph.isEmpty() ? 0 : paragraph.size() + paragraphTags));
        const QString next = sentence();
        // The length after taking the next sentence, including the space that joins it to an open
        // paragraph. With 300 characters of text, 153 in the paragraph and a sentence of 60,
        // closed is 460 and grown is 521.
        const int grown = static_cast<int>(text.size() + paragraph.size() + (paragraph.isEmpty() ? 0 : 1) +
                                           next.size() + paragraphTags);
        // Both conditions must hold: a text still under the minimum takes the sentence even if
        // that passes the target. With a minimum of 200 and a target of 500, the 460 and 521 above
        // end the loop and the drawn sentence is discarded.
        if (closed >= minLength && grown > target)
            break;
        paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + next;
        if (++sentences < paragraphLimit)
            continue;
        text += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>");
        paragraph.clear();
        sentences = 0;
        paragraphLimit = 2 + below(3);
        // The order of the test matters: without lists no number is drawn. A list can only follow
        // a closed paragraph, so it never lands inside one.
        if (withLists && chance(0.3)) {
            const QString list = bulletList();
            // A list that would pass the target is dropped, though its draws have already moved
            // the generator on.
            if (text.size() + list.size() <= target)
                text += list;
        }
    }
    // Closes a paragraph that ended short of its sentence limit; when the loop stops right after a
    // closed one, no empty tags are added.
    if (!paragraph.isEmpty())
        text += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>");
    return text;
}

QString FillerText::sessionDetails(int minLength, int maxLength) {
    return html({}, minLength, maxLength, true, [this] { return detailSentence(); });
}

// The fixed opening ties the biography to the speaker's other fields. The job comes before the
// company in the parameters but after it in the sentence, so the arguments swap places here.
QString FillerText::speakerBio(const QString& firstName, const QString& lastName, const QString& jobTitle,
                               const QString& company, int minLength, int maxLength) {
    const QString opening =
        QStringLiteral("%1 %2 works at %3 as %4.").arg(firstName, lastName, company, jobTitle);
    return html(opening, minLength, maxLength, false, [this, firstName] { return bioSentence(firstName); });
}
