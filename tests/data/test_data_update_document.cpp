// The update file read for its form once and built element by element: every child of the root
// comes out as the whole document's tree holds it, whatever the document's encoding, markup,
// entities or namespaces, and a document that is not well-formed is refused before any element.
// The quick reader takes plain XML only and leaves every other document to the full reader.

#include "PlainXml.h"
#include "UpdateDocument.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// An element and everything the updater may read of it, as one text to compare.
QString described(const XmlElement& e) {
    // The text nests as the element does: name[text|markup], then @key=value for each attribute,
    // then {…} for each child, to any depth. A difference far down therefore still changes the one
    // string, and a failed comparison prints both.
    QString out = e.name + '[' + e.text + '|' + e.markup() + ']';
    for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
        out += '@' + it.key() + '=' + it.value();
    for (const auto& c : e.children)
        out += '{' + described(*c) + '}';
    return out;
}

// Pure ASCII on purpose: è is written as &#232;, so the bytes mean the same in UTF-8 and when
// QString::fromLatin1 widens them for the UTF-16 row. The paragraph mixes text, references and a
// nested element.
const QByteArray kSessions = "<session><action>update</action><sessionID>1017</sessionID>"
                             "<details><p>Cr&#232;me &amp; <b>plus</b></p></details></session>";

// The encoder's call operator returns a proxy that refers to the encoder and the text; the return
// converts it to bytes while both are still alive.
QByteArray encodedAs(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. The class
// has no members, so no row depends on another.
class UpdateDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // The rows carry no expected value, because the test derives it from parseXml. Each document
    // here must therefore be well-formed.
    void everyChildAsTheWholeTreeHoldsIt_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The same session stands on both sides of a speaker, so a search by name has to skip a
        // child in between and keep two equal elements apart: two positions for session, one for
        // speakerData.
        QTest::newRow("sessions and speakers")
            << "<updates>" + kSessions +
                   "<speakerData><action>add</action><speaker_id>7</speaker_id></speakerData>" + kSessions +
                   "</updates>";
        // Blanks, comments and the instruction must not count as children. In the second session b
        // reads as <2, and the title as the literal text <raw> & text.
        QTest::newRow("text, comments and instructions between the children")
            << "<?xml version=\"1.0\"?><!-- a comment --><updates>\n  " + kSessions +
                   "\n  <?pi data?><!-- between -->\n  <session a=\"1\" b='&lt;2'><title><![CDATA[<raw> & "
                   "text]]></title></session>\n</updates>\n";
        // In ISO-8859-1 É is the single byte C9, which is malformed UTF-8 when "<" follows it. The
        // row passes only if the declared encoding is honoured.
        QTest::newRow("a declared encoding")
            << encodedAs("ISO-8859-1", QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                      "<updates><session><room>Salle É</room><details><p>"
                                                      "Crème</p></details></session></updates>"));
        // There is no XML declaration, so the byte-order mark alone tells the encoding. The rocket
        // lies beyond U+FFFF and takes two UTF-16 units. The outer QByteArray turns the encoder's
        // proxy into the type of the column.
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
                   QStringLiteral("<updates><session><title>„Café“ – 🚀</title></session>") +
                   QString::fromLatin1(kSessions) + QStringLiteral("</updates>")));
        // One session has a prefix bound on the root and the other has none; both ways of reading
        // must agree on which of them the name session finds.
        QTest::newRow("names in a namespace, built whole")
            << QByteArray("<u:updates xmlns:u=\"urn:u\"><u:session><u:action>delete</u:action><u:sessionID>3"
                          "</u:sessionID></u:session>" +
                          kSessions + "</u:updates>");
        QTest::newRow("a namespace that a child declares itself")
            << QByteArray("<updates><session xmlns:x=\"urn:x\"><x:action>add</x:action><room x:kind=\"lab\">B"
                          "</room></session>" +
                          kSessions + "</updates>");
        // The value of &room; is declared outside the child, so the child's own text is not enough
        // to build it.
        QTest::newRow("entities of a document type, built whole")
            << QByteArray("<!DOCTYPE updates [<!ENTITY room \"Lab B\">]><updates><session><room>&room;</room>"
                          "</session></updates>");
        // Both lists are empty and the loop compares nothing, but read must still return a
        // document: no children is not a failure.
        QTest::newRow("a root without children") << QByteArray("<updates/>");
        // The title comes out as Café – 🚀A<>'" and the attribute kind as a "b" & A, from UTF-8
        // bytes, decimal and hexadecimal references and named entities. The details mix a CDATA
        // section, a comment and an element.
        QTest::newRow("plain: attributes, references, sections, comments, empty elements") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- feed -->\n<updates at=\"18:00\">\n "
            "<session kind='a \"b\" &amp; &#x41;' n=\"&lt;1&gt;\"><action>add</action><title>"
            "Caf\xc3\xa9 \xe2\x80\x93 &#x1F680;&#65;&lt;&gt;&apos;&quot;</title><details><![CDATA[<p>"
            "raw & text</p>]]><!-- inside --><p>Held <b>twice</b></p></details><room/>"
            "<externalURL />\n </session>\n <speakerData><action>update</action><speaker_bio>"
            "&lt;p&gt;Bio&lt;/p&gt; tail</speaker_bio></speakerData>\n</updates>\n<!-- end -->\n");
    }

    void everyChildAsTheWholeTreeHoldsIt() {
        QFETCH(QByteArray, bytes);
        const std::optional<XmlElement> whole = parseXml(bytes);
        // QFAIL leaves the slot, so the optional is dereferenced below only when it holds a tree.
        if (!whole)
            QFAIL("the update file does not read as a tree");
        const std::optional<UpdateDocument> document = UpdateDocument::read(bytes);
        if (!document)
            QFAIL("the update file does not read");
        for (const QString& name : {QStringLiteral("session"), QStringLiteral("speakerData")}) {
            const QList<const XmlElement*> expected = whole->childrenNamed(name);
            const QList<qsizetype> positions = document->childrenNamed(name);
            // The sizes come first: a mismatch ends the slot here, before expected[i] could be
            // read past its end. After that the i-th position must give the i-th element of that
            // name.
            QCOMPARE(positions.size(), expected.size());
            for (qsizetype i = 0; i < positions.size(); ++i)
                QCOMPARE(described(document->child(positions[i])), described(*expected[i]));
        }
    }

    // Which documents the quick reader takes; whichever reads a document, it is refused exactly
    // when the full reader refuses it.
    void theQuickReaderTakesPlainXmlOnly_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The flag is what plainxml::rootChildren must answer. Rows marked false are of two kinds,
        // well-formed documents left to the full reader and malformed ones that both refuse; the
        // test tells them apart by asking parseXml.
        QTest::addColumn<bool>("quick");
        const QByteArray child = "<session><action>add</action><title>T</title></session>";
        auto in = [&](const QByteArray& inner) { return "<updates>" + inner + "</updates>"; };
        QTest::newRow("plain") << in(child + kSessions) << true;
        QTest::newRow("a declaration and comments around the root")
            << "<?xml version='1.0'?>\n<!--a-->" + in(child) + "<!--b-->\n"
            << true;
        QTest::newRow("a byte-order mark") << "\xEF\xBB\xBF" + in(child) << false;
        QTest::newRow("a document type") << "<!DOCTYPE updates>" + in(child) << false;
        QTest::newRow("an instruction") << in("<?pi x?>" + child) << false;
        QTest::newRow("another encoding")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + in(child) << false;
        QTest::newRow("a name in a namespace") << in("<x:session xmlns:x=\"urn:x\"/>") << false;
        QTest::newRow("a namespace declared") << in("<session xmlns=\"urn:x\"/>") << false;
        // XML turns a carriage return and line feed into one line feed, so the text read differs
        // from the bytes.
        QTest::newRow("a carriage return") << in(child + "\r\n") << false;
        // XML reads a literal line feed in an attribute as a blank, giving "1 2", whereas the
        // reference &#10; in the next row keeps the line feed.
        QTest::newRow("a line feed in an attribute") << in("<session a=\"1\n2\"/>") << false;
        QTest::newRow("a line feed by reference in an attribute") << in("<session a=\"1&#10;2\"/>") << false;
        QTest::newRow("a name that XML reserves") << in("<session><XMLdata/></session>") << false;
        QTest::newRow("a control character") << in("<session>\x01</session>") << false;
        QTest::newRow("a noncharacter by reference") << in("<session>&#xFFFF;</session>") << false;
        QTest::newRow("UTF-8 cut short") << in("<session>\xC3</session>") << false;
        // Decoded carelessly, C0 BC gives 3C, which is "<". UTF-8 allows that character only as
        // the single byte.
        QTest::newRow("an overlong form") << in("<session>\xC0\xBC</session>") << false;
        // ED A0 80 would decode to U+D800, half of a surrogate pair and not a character.
        QTest::newRow("an encoded surrogate") << in("<session>\xED\xA0\x80</session>") << false;
        // XML itself predefines just amp, lt, gt, apos and quot; nbsp belongs to HTML.
        QTest::newRow("an undeclared entity") << in("<session>&nbsp;</session>") << false;
        QTest::newRow("a section's end in text") << in("<session>a]]>b</session>") << false;
        QTest::newRow("the same attribute twice") << in("<session a=\"1\" a=\"2\"/>") << false;
        QTest::newRow("attributes without a blank between") << in("<session a=\"1\"b=\"2\"/>") << false;
        QTest::newRow("a wrong end tag") << in("<session></sessions>") << false;
        QTest::newRow("two dashes in a comment") << in("<!-- a -- b -->" + child) << false;
        QTest::newRow("text after the root") << in(child) + "tail" << false;
        QTest::newRow("a second root") << in(child) + in(child) << false;
        QTest::newRow("cut short") << "<updates>" + child << false;
        // With the root this is 71 levels, each properly closed, so the quick reader's own depth
        // is the reason for leaving it.
        QTest::newRow("deeper than the quick reader goes")
            << in(QByteArray("<a>").repeated(70) + QByteArray("</a>").repeated(70)) << false;
        // Builds a0 to a64, which is 65 attributes. For the row at the limit, cutting at the last
        // blank drops a64 and leaves 64; this works because no value contains a blank.
        QByteArray wide = "<session";
        for (int i = 0; i < 65; ++i)
            wide += " a" + QByteArray::number(i) + "='1'";
        QTest::newRow("attributes beyond the limit") << in(wide + "/>") << false;
        QTest::newRow("attributes at the limit") << in(wide.left(wide.lastIndexOf(' ')) + "/>") << true;
        QTest::newRow("a name beyond the limit")
            << in("<" + QByteArray(kMaxXmlNameLength + 1, 's') + "/>") << false;
    }

    void theQuickReaderTakesPlainXmlOnly() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, quick);
        QCOMPARE(plainxml::rootChildren(bytes).has_value(), quick);
        const std::optional<XmlElement> whole = parseXml(bytes);
        QCOMPARE(UpdateDocument::read(bytes).has_value(), whole.has_value());
        // A document that the quick reader takes must also be one that the full reader reads.
        QVERIFY(!quick || whole);
    }

    void aDocumentNotWellFormedIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << "<updates>" + kSessions + "<session><action>add";
        // Fifty complete sessions come before the fault, and still nothing is handed out: the end
        // of the document is checked before read returns.
        QTest::newRow("a wrong end tag far down") << "<updates>" + kSessions.repeated(50) + "</update>";
        QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>");
        // All 1001 levels are closed correctly, so depth alone is what gets this refused.
        QTest::newRow("nested beyond the limit")
            << QByteArray("<a>").repeated(1001) + QByteArray("</a>").repeated(1001);
        // The hr element is never closed, which makes </body> the wrong end tag.
        QTest::newRow("not XML") << QByteArray("<html><body>502 Bad Gateway<hr></body></html>");
        // The reference points to an external entity. The document is refused as a whole, so the
        // ID is neither filled from a file nor left empty unnoticed.
        QTest::newRow("an entity from outside")
            << QByteArray("<!DOCTYPE updates [<!ENTITY id SYSTEM \"file:///etc/hostname\">]>"
                          "<updates><session><sessionID>&id;</sessionID></session></updates>");
    }

    void aDocumentNotWellFormedIsRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parseXml(bytes));
        QVERIFY(!UpdateDocument::read(bytes));
    }
};

QTEST_GUILESS_MAIN(UpdateDocumentTest)
#include "test_data_update_document.moc"
