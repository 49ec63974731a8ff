#include "XmlLimits.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Lengths beyond any limit stop growing here, so that a billion laughs cannot overflow them.
constexpr qint64 kSaturated = qint64{1} << 50;

qint64 saturatingSum(qint64 a, qint64 b) {
    return std::min(kSaturated, a + b);
}

bool space(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The characters that end a name; any other character is taken as part of one, which for a
// well-formed document gives its names exactly.
bool endsName(QChar c) {
    return space(c) || c == u'/' || c == u'>' || c == u'<' || c == u'=' || c == u'"' || c == u'\'' ||
           c == u'&' || c == u';' || c == u'%' || c == u'[' || c == u']' || c == u'(' || c == u')' ||
           c == u'|' || c == u'?' || c == u'!';
}

bool predefinedEntity(QStringView name) {
    return name == u"lt" || name == u"gt" || name == u"amp" || name == u"apos" || name == u"quot";
}

// What the references of a text bring into the document when the reader expands them.
struct Tally {
    qint64 expanded = 0;
    qint64 namespaces = 0;

    void add(const Tally& other) {
        expanded = saturatingSum(expanded, other.expanded);
        namespaces = saturatingSum(namespaces, other.namespaces);
    }
};

// One pass over a text, tolerant of what is not well-formed: it never stops on it, and leaves
// the verdict on the form to the reader. Every character is looked at a bounded number of times.
class Census {
public:
    explicit Census(const QXmlStreamEntityDeclarations& declarations) {
        for (const QXmlStreamEntityDeclaration& e : declarations) {
            // A parameter entity of the same name is never referenced from the document's
            // content; taking both texts' costs only overstates.
            const QString name = e.name().toString();
            const qsizetype size = e.value().size();
            if (!m_texts.contains(name) || m_texts.value(name).size() < size)
                m_texts.insert(name, e.value().toString());
        }
    }

    QString problem;

    void scan(QStringView text, Tally& tally, int nesting) {
        qsizetype at = 0;
        while (at < text.size() && problem.isEmpty()) {
            const QChar c = text[at];
            if (c == u'&') {
                at = reference(text, at + 1, tally, nesting);
                continue;
            }
            if (c != u'<') {
                ++at;
                continue;
            }
            const QStringView rest = text.sliced(at);
            if (rest.startsWith(u"<!--"))
                at = skipPast(text, at + 4, u"-->");
            else if (rest.startsWith(u"<![CDATA["))
                at = skipPast(text, at + 9, u"]]>");
            else if (rest.startsWith(u"<?"))
                at = skipPast(text, at + 2, u"?>");
            else if (rest.startsWith(u"<!DOCTYPE"))
                at = documentType(text, at + 9);
            else if (rest.startsWith(u"</"))
                at = nameEnd(text, at + 2);
            else
                at = startTag(text, at + 1, tally, nesting);
        }
    }

private:
    struct Cost {
        bool known = false; // false while its text is being read: a reference back to it is a loop
        Tally brought;
    };

    static qsizetype skipPast(QStringView text, qsizetype from, QStringView end) {
        const qsizetype found = text.indexOf(end, from);
        return found < 0 ? text.size() : found + end.size();
    }

    static qsizetype skipSpace(QStringView text, qsizetype at) {
        while (at < text.size() && space(text[at]))
            ++at;
        return at;
    }

    // A quoted literal at `at`, up to its closing quote; `at` itself when there is none.
    static qsizetype skipLiteral(QStringView text, qsizetype at) {
        if (at >= text.size() || (text[at] != u'"' && text[at] != u'\''))
            return at;
        const qsizetype close = text.indexOf(text[at], at + 1);
        return close < 0 ? text.size() : close + 1;
    }

    qsizetype nameEnd(QStringView text, qsizetype at) {
        qsizetype end = at;
        while (end < text.size() && !endsName(text[end]))
            ++end;
        if (end - at > kMaxXmlNameLength)
            fail(QStringLiteral("a name of more than %1 characters").arg(kMaxXmlNameLength));
        return end;
    }

    void fail(const QString& what) {
        if (problem.isEmpty())
            problem = what;
    }

    // A start tag, its "<" read: its attributes counted, and the references in their values.
    qsizetype startTag(QStringView text, qsizetype at, Tally& tally, int nesting) {
        at = nameEnd(text, at);
        qsizetype attributes = 0;
        while (at < text.size() && problem.isEmpty()) {
            at = skipSpace(text, at);
            if (at >= text.size() || text[at] == u'<')
                return at;
            if (text[at] == u'>')
                return at + 1;
            const qsizetype end = nameEnd(text, at);
            if (end == at) {
                ++at;
                continue;
            }
            if (++attributes > kMaxXmlAttributes) {
                fail(QStringLiteral("an element with more than %1 attributes").arg(kMaxXmlAttributes));
                return at;
            }
            const QStringView attribute = text.sliced(at, end - at);
            if (attribute == u"xmlns" || attribute.startsWith(u"xmlns:"))
                tally.namespaces = saturatingSum(tally.namespaces, 1);
            at = skipSpace(text, end);
            if (at < text.size() && text[at] == u'=')
                at = skipSpace(text, at + 1);
            at = attributeValue(text, at, tally, nesting);
        }
        return at;
    }

    qsizetype attributeValue(QStringView text, qsizetype at, Tally& tally, int nesting) {
        if (at >= text.size() || (text[at] != u'"' && text[at] != u'\''))
            return at;
        const QChar quote = text[at++];
        while (at < text.size() && text[at] != quote && problem.isEmpty())
            at = text[at] == u'&' ? reference(text, at + 1, tally, nesting) : at + 1;
        return at + 1;
    }

    // A reference, its "&" read, and what it brings.
    qsizetype reference(QStringView text, qsizetype at, Tally& tally, int nesting) {
        if (at < text.size() && text[at] == u'#') {
            // A character: at most a few digits, so that text full of "&#" stays linear.
            ++at;
            while (at < text.size() && text[at].isLetterOrNumber())
                ++at;
            return at;
        }
        const qsizetype end = nameEnd(text, at);
        if (end >= text.size() || text[end] != u';' || end == at)
            return end;
        const QStringView entity = text.sliced(at, end - at);
        if (!predefinedEntity(entity))
            tally.add(brought(entity.toString(), nesting + 1));
        return end + 1;
    }

    // What one reference to the entity brings: its text with everything that its own references
    // bring. Each entity's text is read once.
    Tally brought(const QString& entity, int nesting) {
        const auto text = m_texts.constFind(entity);
        if (text == m_texts.cend())
            return {}; // not declared: the reader refuses the document
        if (nesting > kMaxXmlEntityNesting) {
            fail(QStringLiteral("entities nested more than %1 deep").arg(kMaxXmlEntityNesting));
            return {};
        }
        const auto cost = m_costs.constFind(entity);
        if (cost != m_costs.cend()) {
            if (!cost->known)
                fail(QStringLiteral("the entity %1 refers to itself").arg(entity));
            return cost->brought;
        }
        m_costs.insert(entity, Cost{});
        Tally inner;
        scan(*text, inner, nesting);
        inner.expanded = saturatingSum(inner.expanded, text->size());
        m_costs.insert(entity, Cost{true, inner});
        return inner;
    }

    // A document type, its "<!DOCTYPE" read, up to its end.
    qsizetype documentType(QStringView text, qsizetype at) {
        while (at < text.size()) {
            const QChar c = text[at];
            if (c == u'>')
                return at + 1;
            if (c == u'[')
                at = internalSubset(text, at + 1);
            else if (c == u'"' || c == u'\'')
                at = skipLiteral(text, at);
            else
                ++at;
        }
        return at;
    }

    // The declarations between "[" and "]": the attribute defaults are counted, and a reference
    // to a parameter entity, which could bring in declarations of any number, is refused.
    qsizetype internalSubset(QStringView text, qsizetype at) {
        while (at < text.size() && problem.isEmpty()) {
            const QChar c = text[at];
            const QStringView rest = text.sliced(at);
            if (c == u']')
                return at + 1;
            if (rest.startsWith(u"<!--")) {
                at = skipPast(text, at + 4, u"-->");
            } else if (rest.startsWith(u"<?")) {
                at = skipPast(text, at + 2, u"?>");
            } else if (rest.startsWith(u"<!ATTLIST")) {
                at = attributeList(text, at + 9);
            } else if (c == u'<') {
                at = declaration(text, at + 1);
            } else if (c == u'%' && at + 1 < text.size() && !endsName(text[at + 1])) {
                fail(QStringLiteral("a document type that refers to parameter entities"));
            } else {
                ++at;
            }
        }
        return at;
    }

    // Any other declaration, up to its ">" outside its literals.
    static qsizetype declaration(QStringView text, qsizetype at) {
        while (at < text.size() && text[at] != u'>') {
            const qsizetype past = skipLiteral(text, at);
            at = past == at ? at + 1 : past;
        }
        return at + 1;
    }

    // An attribute list declaration, its "<!ATTLIST" read: the element's name, then definitions
    // of a name, a type (a word, or a choice in parentheses after an optional NOTATION) and a
    // default (a word after "#", a literal, or both after #FIXED).
    qsizetype attributeList(QStringView text, qsizetype at) {
        at = nameEnd(text, skipSpace(text, at));
        while (at < text.size() && problem.isEmpty()) {
            at = skipSpace(text, at);
            if (at >= text.size() || text[at] == u'>')
                return at + 1;
            const qsizetype end = nameEnd(text, at);
            if (end == at) {
                const qsizetype past = skipLiteral(text, at);
                at = past == at ? at + 1 : past;
                continue;
            }
            const QStringView attribute = text.sliced(at, end - at);
            if (attribute == u"xmlns" || attribute.startsWith(u"xmlns:")) {
                fail(QStringLiteral("a document type that declares namespaces"));
                break;
            }
            if (++m_declaredDefaults > kMaxXmlAttributes) {
                fail(QStringLiteral("a document type with more than %1 attribute defaults")
                         .arg(kMaxXmlAttributes));
                break;
            }
            at = attributeDefinitionRest(text, end);
        }
        return at;
    }

    qsizetype attributeDefinitionRest(QStringView text, qsizetype at) {
        at = skipSpace(text, at);
        if (text.sliced(at).startsWith(u"NOTATION"))
            at = skipSpace(text, at + 8);
        if (at < text.size() && text[at] == u'(') {
            const qsizetype close = text.indexOf(u')', at);
            at = close < 0 ? text.size() : close + 1;
        } else {
            at = nameEnd(text, at);
        }
        at = skipSpace(text, at);
        if (at < text.size() && text[at] == u'#')
            at = skipSpace(text, nameEnd(text, at + 1));
        return skipLiteral(text, at);
    }

    QHash<QString, QString> m_texts;
    QHash<QString, Cost> m_costs;
    qsizetype m_declaredDefaults = 0;
};

} // namespace

QString xmlBeyondLimits(QStringView text, const QXmlStreamEntityDeclarations& entities) {
    Census census(entities);
    Tally tally;
    census.scan(text, tally, 0);
    if (!census.problem.isEmpty())
        return census.problem;
    if (tally.expanded > text.size() + kXmlExpansionAllowance)
        return QStringLiteral("entities that bring more text than the document holds");
    if (tally.namespaces > kMaxXmlNamespaceDeclarations)
        return QStringLiteral("more than %1 namespace declarations").arg(kMaxXmlNamespaceDeclarations);
    return {};
}

bool withinXmlLimits(QXmlStreamReader& reader, QStringView text) {
    if (!reader.isStartDocument() && !reader.isDTD())
        return true;
    const QString problem = xmlBeyondLimits(text, reader.entityDeclarations());
    if (problem.isEmpty())
        return true;
    reader.raiseError(problem);
    return false;
}
