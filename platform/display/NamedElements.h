#pragma once

#include "display/Element.h"
#include "display/LayoutNeeds.h"

#include <type_traits>

namespace platform {

class Picture;
class TextField;

// Finds a named descendant that the layout was checked to hold (or the root itself, when it has
// the name). A name that is missing or of the wrong kind is a fault of the code: it stops the
// app at once with the names involved, so that tests catch it rather than a screen doing
// nothing.
Element& requiredElement(Element& root, const QString& layout, const QString& name);

template <typename T> T& required(Element& root, const QString& layout, const QString& name) {
    Element& found = requiredElement(root, layout, name);
    T* typed = qobject_cast<T*>(&found);
    if (!typed)
        qFatal("layout %s: %s is not a %s", qPrintable(layout), qPrintable(name),
               T::staticMetaObject.className());
    return *typed;
}

// The kind of layout element a class of element is built from.
template <typename T> constexpr ElementKind kindOf() {
    static_assert(std::is_same_v<T, Element> || std::is_same_v<T, Picture> || std::is_same_v<T, TextField>,
                  "a layout holds groups, pictures and texts");
    if constexpr (std::is_same_v<T, Picture>)
        return ElementKind::Picture;
    else if constexpr (std::is_same_v<T, TextField>)
        return ElementKind::Text;
    else
        return ElementKind::Group;
}

// One element of a layout that the code looks up, declared once: constructed as a member of its
// layout's needs, it adds itself to them (so the package is checked for it at start), and it
// finds the element, of its kind, in a tree built from that layout. Its name is written nowhere
// else.
//
//     struct DetailsLayout : LayoutNeeds {
//         DetailsLayout() : LayoutNeeds{QStringLiteral("details")} {}
//         Needed<Picture> star{*this, "favoriteStatus_mc"};
//     };
template <typename T> class Needed {
public:
    Needed(LayoutNeeds& layout, QString name)
        : m_layout(&layout)
        , m_name(std::move(name)) {
        layout.elements.push_back({m_name, kindOf<T>()});
    }
    Needed(LayoutNeeds& layout, const char* name)
        : Needed(layout, QString::fromLatin1(name)) {}
    // A handle belongs to the needs it was declared in; it is never copied into others.
    Needed(const Needed&) = delete;
    Needed& operator=(const Needed&) = delete;
    Needed(Needed&&) noexcept = default;
    Needed& operator=(Needed&&) noexcept = default;
    ~Needed() = default;

    const LayoutNeeds& layout() const { return *m_layout; }
    // The element in a tree built from the layout.
    T& in(Element& root) const { return required<T>(root, m_layout->layout, m_name); }

private:
    const LayoutNeeds* m_layout;
    QString m_name;
};

} // namespace platform
