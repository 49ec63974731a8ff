// Reading an XML document into the tree the updater reads its values from: how deep a document
// may nest.

#include "XmlTree.h"

#include <QTest>

namespace {

// `depth` elements, each inside the one before, the innermost holding a text.
QString nested(int depth) {
    QString xml;
    xml.reserve(depth * 7 + 4);
    for (int i = 0; i < depth; ++i)
        xml += QLatin1String("<a>");
    xml += QLatin1String("deep");
    for (int i = 0; i < depth; ++i)
        xml += QLatin1String("</a>");
    return xml;
}

} // namespace

class XmlTreeTest : public QObject {
    Q_OBJECT

private slots:
    void nesting_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        QTest::newRow("one level") << 1 << true;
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
        const XmlElement* e = &*root;
        int levels = 1;
        while (!e->children.isEmpty()) {
            e = e->children.first().get();
            ++levels;
        }
        QCOMPARE(levels, depth);
        QCOMPARE(e->text, QString("deep"));
    }
};

QTEST_APPLESS_MAIN(XmlTreeTest)
#include "test_data_xml_tree.moc"
