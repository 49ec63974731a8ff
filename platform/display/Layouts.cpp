#include "display/Layouts.h"

#include "display/Picture.h"
#include "display/PictureLibrary.h"
#include "display/TextField.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace platform {

namespace {

TextFormat parseFormat(const QJsonObject& font) {
    TextFormat f;
    f.font = font.value("family").toString(f.font);
    f.size = font.value("size").toDouble(f.size);
    if (font.contains("color"))
        f.color = QColor(font.value("color").toString());
    f.bold = font.value("bold").toBool(false);
    const QString align = font.value("align").toString("left");
    f.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    return f;
}

QStringList stringList(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        out << item.toString();
    return out;
}

bool readJson(const QString& path, QJsonObject& out, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        problem = QStringLiteral("%1: not a layout (%2 at offset %3)")
                      .arg(path, error.errorString())
                      .arg(error.offset);
        return false;
    }
    out = doc.object();
    return true;
}

} // namespace

Layouts::Layouts(QString layoutsDir, PictureLibrary& pictures)
    : m_dir(std::move(layoutsDir))
    , m_pictures(pictures) {}

QStringList Layouts::load() {
    QStringList problems;
    const QDir dir(m_dir);
    if (!dir.exists())
        return {QStringLiteral("%1: layouts folder missing").arg(m_dir)};
    auto readAll = [&](const QDir& d, QHash<QString, QJsonObject>& into) {
        for (const QString& file : d.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QJsonObject node;
            QString problem;
            if (readJson(d.filePath(file), node, problem))
                into.insert(file.chopped(5), node);
            else
                problems << problem;
        }
    };
    readAll(dir, m_screens);
    readAll(QDir(dir.filePath("symbols")), m_symbols);
    for (auto it = m_screens.cbegin(); it != m_screens.cend(); ++it)
        check(it.value(), it.key() + ".json", problems);
    for (auto it = m_symbols.cbegin(); it != m_symbols.cend(); ++it)
        check(it.value(), "symbols/" + it.key() + ".json", problems);
    return problems;
}

void Layouts::check(const QJsonObject& node, const QString& file, QStringList& problems) const {
    const QString name = node.value("name").toString();
    if (node.contains("symbol")) {
        if (!m_symbols.contains(node.value("symbol").toString()))
            problems << QStringLiteral("%1: %2 uses the unknown symbol %3")
                            .arg(file, name, node.value("symbol").toString());
        return;
    }
    const QString type = node.value("type").toString("group");
    if (type != "group" && type != "picture" && type != "text")
        problems << QStringLiteral("%1: %2 has the unknown type %3").arg(file, name, type);
    for (const QString& look : stringList(node.value("looks"))) {
        if (!m_pictures.exists(look))
            problems << QStringLiteral("%1: %2 shows the missing picture %3").arg(file, name, look);
    }
    for (const QJsonValue& child : node.value("children").toArray())
        check(child.toObject(), file, problems);
}

Element* Layouts::buildScreen(const QString& name) const {
    auto it = m_screens.find(name);
    return it == m_screens.end() ? nullptr : build(*it);
}

Element* Layouts::create(const QString& symbol) const {
    auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : build(*it);
}

Element* Layouts::build(const QJsonObject& node) const {
    Element* element = nullptr;
    const QString name = node.value("name").toString();
    if (node.contains("symbol")) {
        element = create(node.value("symbol").toString());
        element->setName(name);
    } else {
        const QString type = node.value("type").toString("group");
        if (type == "picture") {
            auto* picture = new Picture(m_pictures, name, stringList(node.value("looks")));
            picture->setLook(node.value("look").toInt(1));
            element = picture;
        } else if (type == "text") {
            auto* text = new TextField(name, parseFormat(node.value("font").toObject()),
                                       node.value("multiline").toBool(false),
                                       node.value("autoSize").toBool(false), &m_pictures);
            text->setWidth(node.value("width").toDouble(100));
            text->setHeight(node.value("height").toDouble(text->format().size * 1.4));
            if (node.contains("html"))
                text->setHtml(node.value("html").toString());
            else
                text->setText(node.value("text").toString());
            element = text;
        } else {
            element = new Element(name);
        }
    }
    element->setPos(node.value("x").toDouble(element->x()), node.value("y").toDouble(element->y()));
    if (node.contains("width") && !element->isTextField())
        element->setWidth(node.value("width").toDouble());
    if (node.contains("height") && !element->isTextField())
        element->setHeight(node.value("height").toDouble());
    element->setShown(node.value("visible").toBool(true));
    element->setOpacity(node.value("opacity").toDouble(1.0));
    element->setTouchable(node.value("touchable").toBool(true));
    for (const QJsonValue& child : node.value("children").toArray())
        element->addChild(build(child.toObject()));
    return element;
}

} // namespace platform
