// Reading an XML document into the tree the updater reads its values from: how deep a document
// may nest, and the encodings it may come in, with the values the updater takes from it (a
// text, the markup of an element that holds elements, an attribute) the same in every one.

#include "XmlTree.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// `depth` elements, each inside the one before, the innermost holding a text.
QByteArray nested(int depth) {
    // A depth of 0 would leave bare text with no root element, so the rows start at 1.
    return QByteArray("<a>").repeated(depth) + "deep" + QByteArray("</a>").repeated(depth);
}

// A session whose values hold letters beyond ASCII. Those of `wide` lie beyond Latin-1 too.
const QString kTitle = QStringLiteral("Café für Entwickler");
const QString kWideTitle = QStringLiteral("„Café“ – 20 € 🚀");
// The tests expect this string back whole: the outer tags, the attribute and the escaped ampersand
// all belong to the markup that childValue() returns. Its letters all exist in Latin-1, so the
// rows in single-byte encodings can carry it too.
const QString kDetails =
    QStringLiteral("<details><p class=\"é\">Crème brûlée</p> &amp; <b>plus</b></details>");

// A null declaration adds nothing, and the document then starts at its root element. The title
// goes in unescaped, so it must hold neither an ampersand nor an opening angle bracket.
QString document(const QString& declaration, const QString& title) {
    return declaration + QStringLiteral("<updates><session><title>") + title + QStringLiteral("</title>") +
           kDetails + QStringLiteral("</session></updates>");
}

// Only names an encoding; the caller has to turn the text into bytes of that same encoding.
QString declaring(const char* encoding) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
}

// Without WriteBom the encoder puts no mark before the text, even for UTF-16 and UTF-32.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool byteOrderMark) {
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
    // The encoder hands back a proxy that encodes only when it is converted to QByteArray. The
    // return type forces that while encoder and text are still alive; returning auto would not.
    return encoder(text);
}

// Picks the encoding by name, for those that QStringConverter::Encoding does not list. Which names
// work depends on what the Qt build supports.
QByteArray encoded(const QString& text, const char* encoding) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

} // namespace

// Qt Test runs each test once for every row its _data function adds, so a new case is a new row
// and the checks stay as they are.
class XmlTreeTest : public QObject {
    Q_OBJECT

private slots:
    void nesting_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        QTest::newRow("one level") << 1 << true;
        // This row and the next hold the limit from both sides: 1000 levels must read and 1001
        // must not.
        QTest::newRow("a thousand levels") << 1000 << true;
        QTest::newRow("one level more") << 1001 << false;
        // 1.4 MB of elements, each inside the one before.
        QTest::newRow("200,000 levels") << 200000 << false;
    }
    void nesting() {
        QFETCH(int, depth);
        QFETCH(bool, read);
        const std::optional<XmlElement> root = parseXml(nested(depth));
        QCOMPARE(root.has_value(), read);
        if (!root)
            return;
        // Points into the tree that root owns, so it is valid only as long as root is.
        const XmlElement* e = &*root;
        // The root counts as the first level. At depth 1 it has no children, the loop does not run
        // and the count stays 1.
        int levels = 1;
        while (!e->children.isEmpty()) {
            e = e->children.first().get();
            ++levels;
        }
        QCOMPARE(levels, depth);
        QCOMPARE(e->text, QString("deep"));
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        using E = QStringConverter;
        const QString wide = document({}, kWideTitle);
        QTest::newRow("UTF-8") << wide.toUtf8() << kWideTitle;
        QTest::newRow("UTF-8, byte-order mark") << encoded(wide, E::Utf8, true) << kWideTitle;
        QTest::newRow("UTF-8, declared") << document(declaring("UTF-8"), kWideTitle).toUtf8() << kWideTitle;
        // The declared name leaves the byte order open, so only the mark can tell LE from BE.
        for (const auto& [name, encoding] :
             {std::pair{"UTF-16", E::Utf16LE}, std::pair{"UTF-16", E::Utf16BE},
              std::pair{"UTF-32", E::Utf32LE}, std::pair{"UTF-32", E::Utf32BE}}) {
            // Two entries share each declared name; the encoding's own name keeps the row labels
            // apart.
            const QString label = QString::fromLatin1(E::nameForEncoding(encoding));
            QTest::addRow("%s, byte-order mark and declaration", qPrintable(label))
                << encoded(document(declaring(name), kWideTitle), encoding, true) << kWideTitle;
            QTest::addRow("%s, byte-order mark only", qPrintable(label))
                << encoded(wide, encoding, true) << kWideTitle;
        }
        // The declaration is itself in UTF-16 here, so the parser has to recognise the two-byte
        // units before it can read the name.
        QTest::newRow("UTF-16LE, declared, no byte-order mark")
            << encoded(document(declaring("UTF-16LE"), kWideTitle), E::Utf16LE, false) << kWideTitle;
        // Takes the narrower title, because toLatin1() cannot represent the euro sign, the dash or
        // the low quotation mark of the wide one.
        QTest::newRow("ISO-8859-1, declared")
            << document(declaring("ISO-8859-1"), kTitle).toLatin1() << kTitle;
        // This is the wide title without the rocket, which windows-1252 lacks. The quotation
        // marks, dash and euro sign lie in 0x80 to 0x9F there, the euro at 0x80, so reading the
        // bytes as ISO-8859-1 would give control characters.
        QTest::newRow("windows-1252, declared")
            << encoded(document(declaring("windows-1252"), QStringLiteral("„Café“ – 20 €")), "windows-1252")
            << QStringLiteral("„Café“ – 20 €");
        // The euro sign is byte 0xA4 here, which ISO-8859-1 reads as the general currency sign, so
        // mixing up the two fails this row.
        QTest::newRow("ISO-8859-15, declared")
            << encoded(document(declaring("ISO-8859-15"), QStringLiteral("Café 20 €")), "ISO-8859-15")
            << QStringLiteral("Café 20 €");
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const std::optional<XmlElement> root = parseXml(bytes);
        if (!root)
            QFAIL("the document does not read");
        const XmlElement* session = root->child("session");
        // Returns from the test on null, before the lines below use the pointer.
        QVERIFY(session);
        QCOMPARE(session->childValue("title"), title);
        QCOMPARE(session->childValue("details"), kDetails);
        // Goes through the element tree, whereas the line above compares markup: the attribute has
        // to be decoded in both.
        QCOMPARE(session->child("details")->child("p")->attributes.value("class"), QString("é"));
    }

    void undecodableDocuments_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The bytes would be a sound Latin-1 document, so falling back to Latin-1 for an unknown
        // name fails this row.
        QTest::newRow("an encoding the system does not know")
            << document(declaring("x-no-such-encoding"), kTitle).toLatin1();
        // The bytes are good UTF-8 and only the name is wrong, with a space that XML does not
        // allow in it. Ignoring the name and reading on fails this row.
        QTest::newRow("an encoding name of the wrong form") << document(declaring("UTF 8"), kTitle).toUtf8();
    }
    void undecodableDocuments() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parseXml(bytes));
    }

    // An entity is expanded when the document declares its text; one that names a file or an
    // address outside, or that is not declared, cannot be, and no value is read without it.
    void entities_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("value");
        QTest::newRow("declared in the document")
            << QByteArray("<!DOCTYPE u [<!ENTITY id \"1017\">]><u><sessionID>&id;</sessionID></u>") << true
            << "1017";
        // Mixes named references with a numeric one, where 49 is the character code of the digit
        // 1. None of them needs a document type.
        QTest::newRow("the predefined ones")
            << QByteArray("<u><sessionID>&lt;&amp;&#49;</sessionID></u>") << true << "<&1";
        QTest::newRow("naming a file")
            << QByteArray("<!DOCTYPE u [<!ENTITY id SYSTEM \"file:///etc/hostname\">]>"
                          "<u><sessionID>&id;</sessionID></u>")
            << false << "";
        QTest::newRow("naming an address")
            << QByteArray("<!DOCTYPE u [<!ENTITY id PUBLIC \"-//x\" \"http://127.0.0.1:9/id\">]>"
                          "<u><sessionID>&id;</sessionID></u>")
            << false << "";
        // Nothing in the document itself declares the entity; only the external document type
        // could.
        QTest::newRow("in an external document type")
            << QByteArray(
                   "<!DOCTYPE u SYSTEM \"http://127.0.0.1:9/u.dtd\"><u><sessionID>&id;</sessionID></u>")
            << false << "";
    }
    void entities() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, value);
        const auto root = parseXml(bytes);
        // For rows that must not read, this is the whole check, and their value column stays
        // unused.
        QCOMPARE(root.has_value(), read);
        if (root)
            QCOMPARE(root->childValue("sessionID"), value);
    }
};

// Creates no application object, so a test that needs an event loop cannot simply be added here.
QTEST_APPLESS_MAIN(XmlTreeTest)
#include "test_data_xml_tree.moc"
