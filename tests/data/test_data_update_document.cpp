// The update file read for its form once and built element by element: every child of the root
// comes out as the whole document's tree holds it, whatever the document's encoding, markup,
// entities or namespaces, and a document that is not well-formed is refused before any element.

#include "UpdateDocument.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// An element and everything the updater may read of it, as one text to compare.
QString described(const XmlElement& e) {
    QString out = e.name + '[' + e.text + '|' + e.markup() + ']';
    for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
        out += '@' + it.key() + '=' + it.value();
    for (const auto& c : e.children)
        out += '{' + described(*c) + '}';
    return out;
}

const QByteArray kSessions = "<session><action>update</action><sessionID>1017</sessionID>"
                             "<details><p>Cr&#232;me &amp; <b>plus</b></p></details></session>";

QByteArray encodedAs(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

} // namespace

class UpdateDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void everyChildAsTheWholeTreeHoldsIt_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("sessions and speakers")
            << "<updates>" + kSessions +
                   "<speakerData><action>add</action><speaker_id>7</speaker_id></speakerData>" + kSessions +
                   "</updates>";
        QTest::newRow("text, comments and instructions between the children")
            << "<?xml version=\"1.0\"?><!-- a comment --><updates>\n  " + kSessions +
                   "\n  <?pi data?><!-- between -->\n  <session a=\"1\" b='&lt;2'><title><![CDATA[<raw> & "
                   "text]]></title></session>\n</updates>\n";
        QTest::newRow("a declared encoding")
            << encodedAs("ISO-8859-1", QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                      "<updates><session><room>Salle É</room><details><p>"
                                                      "Crème</p></details></session></updates>"));
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
                   QStringLiteral("<updates><session><title>„Café“ – 🚀</title></session>") +
                   QString::fromLatin1(kSessions) + QStringLiteral("</updates>")));
        QTest::newRow("names in a namespace, built whole")
            << QByteArray("<u:updates xmlns:u=\"urn:u\"><u:session><u:action>delete</u:action><u:sessionID>3"
                          "</u:sessionID></u:session>" +
                          kSessions + "</u:updates>");
        QTest::newRow("a namespace that a child declares itself")
            << QByteArray("<updates><session xmlns:x=\"urn:x\"><x:action>add</x:action><room x:kind=\"lab\">B"
                          "</room></session>" +
                          kSessions + "</updates>");
        QTest::newRow("entities of a document type, built whole")
            << QByteArray("<!DOCTYPE updates [<!ENTITY room \"Lab B\">]><updates><session><room>&room;</room>"
                          "</session></updates>");
        QTest::newRow("a root without children") << QByteArray("<updates/>");
    }

    void everyChildAsTheWholeTreeHoldsIt() {
        QFETCH(QByteArray, bytes);
        const std::optional<XmlElement> whole = parseXml(bytes);
        QVERIFY(whole);
        const std::optional<UpdateDocument> document = UpdateDocument::read(bytes);
        QVERIFY(document);
        for (const QString& name : {QStringLiteral("session"), QStringLiteral("speakerData")}) {
            const QList<const XmlElement*> expected = whole->childrenNamed(name);
            const QList<qsizetype> positions = document->childrenNamed(name);
            QCOMPARE(positions.size(), expected.size());
            for (qsizetype i = 0; i < positions.size(); ++i)
                QCOMPARE(described(document->child(positions[i])), described(*expected[i]));
        }
    }

    void aDocumentNotWellFormedIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << "<updates>" + kSessions + "<session><action>add";
        QTest::newRow("a wrong end tag far down") << "<updates>" + kSessions.repeated(50) + "</update>";
        QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>");
        QTest::newRow("nested beyond the limit")
            << QByteArray("<a>").repeated(1001) + QByteArray("</a>").repeated(1001);
        QTest::newRow("not XML") << QByteArray("<html><body>502 Bad Gateway<hr></body></html>");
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
