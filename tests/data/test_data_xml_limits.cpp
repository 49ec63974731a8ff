// The limits of what is read as XML, at and just beyond each: a document within them is read by
// both readers of the update file and by the full reader alike, and one beyond them is refused
// by all three as malformed, whatever carries it (the elements, the entities of a document type,
// its attribute defaults).

#include "UpdateDocument.h"
#include "XmlLimits.h"
#include "XmlTree.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

// Each name gets its own number, so a refusal comes from the count and not from a repeated
// attribute: 2 gives a0="v" a1="v", each with a blank before it. A prefix such as xmlns:p turns
// them into namespace declarations.
QByteArray attributes(int count, const QByteArray& prefix = "a") {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += ' ' + prefix + QByteArray::number(i) + "=\"v\"";
    return out;
}

// Each entity refers to the one before it, so a reference to the last opens all of them: with 32,
// &e31; leads down to e0. The result is the single character x, which tests the nesting without
// the size.
QByteArray entities(int count) {
    QByteArray out = "<!ENTITY e0 \"x\">";
    for (int i = 1; i < count; ++i)
        out += "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i - 1) + ";\">";
    return out;
}

QByteArray attributeDefaults(int count, const QByteArray& name = "d") {
    QByteArray out = "<!ATTLIST session";
    for (int i = 0; i < count; ++i)
        out += ' ' + name + QByteArray::number(i) + " CDATA 'x'";
    return out + '>';
}

QByteArray in(const QByteArray& inner) {
    return "<updates>" + inner + "</updates>";
}

// An empty subset still leaves a document type in place, which keeps the document away from the
// quick reader.
QByteArray typed(const QByteArray& subset, const QByteArray& inner) {
    return "<!DOCTYPE updates [" + subset + "]>" + in(inner);
}

} // namespace

class XmlLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void atTheLimitsAndBeyond_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        // Exactly as long as a name may be; the rows that append one more n go just beyond.
        const QByteArray name(kMaxXmlNameLength, 'n');
        QTest::newRow("64 attributes") << in("<session" + attributes(64) + "/>") << true;
        QTest::newRow("65 attributes") << in("<session" + attributes(65) + "/>") << false;
        QTest::newRow("300,000 attributes") << in("<session" + attributes(300000) + "/>") << false;
        QTest::newRow("65 attributes, with a document type")
            << typed({}, "<session" + attributes(65) + "/>") << false;
        // The declaration of x counts along with the 64 prefixed attributes, which makes 65.
        QTest::newRow("65 attributes, with a namespace")
            << in("<session xmlns:x='urn:x'" + attributes(64, "x:a") + "/>") << false;
        QTest::newRow("a name at the limit") << in("<" + name + "/>") << true;
        QTest::newRow("an element's name beyond it") << in("<" + name + "n/>") << false;
        QTest::newRow("an attribute's name beyond it") << in("<session " + name + "n='1'/>") << false;
        QTest::newRow("an entity's name beyond it")
            << typed("<!ENTITY " + name + "n 'x'>", "<room>&" + name + "n;</room>") << false;
        QTest::newRow("an entity used here and there")
            << typed("<!ENTITY room 'Lab B'>",
                     QByteArray("<session><room>&room;</room></session>").repeated(50))
            << true;
        // 250 references to 4000 characters bring 1,000,000 and are accepted; the 300 of the next
        // row bring 1,200,000 and are not. The document itself has only some thousands of
        // characters in both.
        QTest::newRow("entities bringing as much again as the document")
            << typed("<!ENTITY long '" + QByteArray(4000, 'x') + "'>",
                     "<t>" + QByteArray("&long;").repeated(250) + "</t>")
            << true;
        QTest::newRow("entities bringing more than that")
            << typed("<!ENTITY long '" + QByteArray(4000, 'x') + "'>",
                     "<t>" + QByteArray("&long;").repeated(300) + "</t>")
            << false;
        // No single value is longer than 4000 characters here; the sum over all 300 elements is
        // what goes too far.
        QTest::newRow("entities in attribute values bringing more")
            << typed("<!ENTITY long '" + QByteArray(4000, 'x') + "'>",
                     QByteArray("<t a='&long;'/>").repeated(300))
            << false;
        QTest::newRow("32 entities, one inside the other") << typed(entities(32), "<t>&e31;</t>") << true;
        QTest::newRow("33 entities, one inside the other") << typed(entities(33), "<t>&e32;</t>") << false;
        // The element is written inside the entity's literal. That literal is in single quotes
        // because the attributes use double ones, which would end it early.
        QTest::newRow("an entity's element with 64 attributes")
            << typed("<!ENTITY wide '<session" + attributes(64) + "/>'>", "&wide;") << true;
        QTest::newRow("an entity's element with 65 attributes")
            << typed("<!ENTITY wide '<session" + attributes(65) + "/>'>", "&wide;") << false;
        QTest::newRow("64 attribute defaults") << typed(attributeDefaults(64), "<session/>") << true;
        QTest::newRow("65 attribute defaults") << typed(attributeDefaults(65), "<session/>") << false;
        // This declares d0 65 times over. XML applies only the first declaration of an attribute,
        // but the limit counts each one, across separate lists too.
        QTest::newRow("65 attribute defaults in lists of one")
            << typed(attributeDefaults(1).repeated(65), "<session/>") << false;
        // One such default is enough for a refusal, although an ordinary default is allowed up to
        // 64 times.
        QTest::newRow("a namespace declared by default")
            << typed("<!ATTLIST session xmlns:x CDATA 'urn:x'>", "<session/>") << false;
        // The list inside the entity has a single default, far below the limit, so it is the
        // reference to the parameter entity that is refused.
        QTest::newRow("a parameter entity referred to")
            << typed("<!ENTITY % more \"<!ATTLIST session a CDATA 'x'>\"> %more;", "<session/>") << false;
        QTest::newRow("64 namespace declarations")
            << QByteArray("<updates" + attributes(64, "xmlns:p") + "><p0:session/></updates>") << true;
        // Neither element exceeds 64 by itself; the 33 on the root and the 32 on its child are
        // added up.
        QTest::newRow("65 namespace declarations")
            << QByteArray("<updates" + attributes(33, "xmlns:p") + "><session" + attributes(32, "xmlns:q") +
                          "/></updates>")
            << false;
        // The declaration is written once, but 65 references repeat it on sibling elements. Their
        // scopes do not overlap, and the document is refused all the same.
        QTest::newRow("namespace declarations that an entity brings")
            << typed("<!ENTITY ns \"<session xmlns='urn:x'/>\">", QByteArray("&ns;").repeated(65)) << false;
        // What a tolerant count could take for markup: literals and comments that hold "]", ">"
        // and "<", and references in every place.
        QTest::newRow("markup characters inside literals and comments")
            << typed("<!ENTITY e \"a]>b &#60;c/&#62;\"><!-- ] > --><!ATTLIST session k CDATA \"]>\">",
                     "<session t='&e; &#x41; &amp;'><![CDATA[ <a b c d> ]]><!-- <x y z> -->&e;</session>")
            << true;
    }
    void atTheLimitsAndBeyond() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        // Both ways of reading must give the same answer for each row, so a limit cannot hold in
        // one and be missing from the other.
        QCOMPARE(parseXml(bytes).has_value(), read);
        QCOMPARE(UpdateDocument::read(bytes).has_value(), read);
    }

    // What a document type declares still reaches the elements that it names.
    void attributeDefaultsWithinTheLimitsApply() {
        const auto root = parseXml(typed(attributeDefaults(64), "<session d63='given'/>"));
        if (!root)
            QFAIL("the document does not read");
        const XmlElement* session = root->child("session");
        QVERIFY(session);
        // The defaults are d0 to d63 and the element gives d63 itself. The given value replaces
        // the default instead of adding to it, so the count stays at 64.
        QCOMPARE(session->attributes.size(), 64);
        QCOMPARE(session->attributes.value("d0"), QString("x"));
        QCOMPARE(session->attributes.value("d63"), QString("given"));
    }

    // Each refusal says which limit, in one line.
    void theProblemNamesTheLimit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("attributes") << in("<session" + attributes(65) + "/>")
                                    << "an element with more than 64 attributes";
        QTest::newRow("a name") << in("<" + QByteArray(2000, 'n') + "/>")
                                << "a name of more than 1024 characters";
        // The entities a and b refer to each other; the message names a, the one that the text
        // refers to first.
        QTest::newRow("a loop of entities")
            << typed("<!ENTITY a '&b;'><!ENTITY b '&a;'>", "<t>&a;</t>") << "the entity a refers to itself";
    }
    void theProblemNamesTheLimit() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QXmlStreamReader reader(bytes);
        const QString text = QString::fromUtf8(bytes);
        while (!reader.atEnd()) {
            reader.readNext();
            // The check runs after every token and ends the loop at the first refusal. To
            // QXmlStreamReader itself 65 attributes are no error, so the message compared below is
            // one that withinXmlLimits has raised on the reader.
            if (!withinXmlLimits(reader, text))
                break;
        }
        QCOMPARE(reader.errorString(), problem);
    }
};

// The class with Q_OBJECT is declared in a source file, so the generated moc code has to be
// included after it.
QTEST_GUILESS_MAIN(XmlLimitsTest)
#include "test_data_xml_limits.moc"
