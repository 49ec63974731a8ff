/*
 * Splits typed text into words and joins them into an expression where each distinct word is a
 * quoted prefix.
 */
#include "SearchQuery.h"

#include <QList>
#include <QStringList>

namespace {

bool separatesWords(char32_t c) {
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

} // namespace

std::optional<QString> searchExpression(const QString& typed) {
    // Counting code points makes a character outside the basic plane count once, and the cut below
    // cannot split a surrogate pair.
    QList<uint> characters = typed.trimmed().toUcs4();
    if (characters.size() < kShortestSearch)
        return std::nullopt;
    characters.resize(std::min(characters.size(), kLongestSearch));
    QStringList words;
    QStringList folded;
    QString word;
    // Added after the cut, this blank ends the last word, which the loop would otherwise drop.
    characters.append(' ');
    for (const uint code : std::as_const(characters)) {
        const auto c = static_cast<char32_t>(code);
        if (!separatesWords(c)) {
            word += QString::fromUcs4(&c, 1);
            continue;
        }
        if (word.isEmpty())
            continue;
        if (const QString key = word.toCaseFolded(); !folded.contains(key)) {
            folded << key;
            // Doubling keeps a typed quote inside its string: `"hi` becomes `"""hi"*`.
            words << QLatin1Char('"') + QString(word).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                         QLatin1String("\"*");
        }
        word.clear();
    }
    // An empty expression is one the index refuses.
    if (words.isEmpty())
        return std::nullopt;
    return words.join(QLatin1Char(' '));
}
