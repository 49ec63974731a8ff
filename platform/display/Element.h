#pragma once

#include "display/ElementListeners.h"
#include "input/Event.h"
#include "input/TouchEvent.h"

#include <QColor>
#include <QGraphicsObject>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class MaskShape;
class TileCache;
struct AccessibleDeclaration;
struct KeyEvent;

// One node of the display tree: a named element placed in its parent, with show/hide, opacity,
// position and width, ordered children and the listeners of its touches and events
// (ElementListeners). Subclasses draw pictures or text.
//
// The tree, visibility and drawing order are kept here rather than read back from Qt: the
// children of an element rendered into a cached picture leave the scene (the picture draws
// them) while they stay in the tree for the app, the driver and hit testing.
class Element : public QGraphicsObject, public ElementListeners {
    Q_OBJECT

public:
    explicit Element(const QString& name = {});
    ~Element() override;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    Element* parentElement() const { return m_parent; }
    const std::vector<Element*>& children() const { return m_children; }
    void addChild(Element* child);
    // Inserts at a drawing index: 0 is beneath every other child.
    void addChildAt(Element* child, int drawingIndex);
    // Detaches and destroys the child (its listeners go with it).
    void removeChild(Element* child);
    void removeAllChildren();
    int drawingIndexOf(const Element* child) const;
    Element* child(const QString& name) const;
    // Depth-first search for a descendant by name; the first match in drawing order.
    Element* find(const QString& name) const;
    // Where the element stands on the screen, from the positions of its ancestors (and of the
    // element that draws it, for a part drawn by a component).
    QPointF screenPosition() const;

    // Whether the element is placed on the screen: in the tree under the stage's root. An
    // element learns that it has been placed (placedOnScreen, then the listeners, in the order
    // they were attached) every time it is added to the tree there, and a container learns it
    // before its parts do.
    bool isOnScreen() const { return m_onScreen; }
    // Listeners of every change of the element's position, keyed by handler name; they run as it
    // moves (a drag, a glide, a placement).
    void whenMoved(const QString& key, std::function<void()> handler);
    // The stage's root is on the screen by definition.
    void markAsScreenRoot() { m_onScreen = true; }

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    void show() { setShown(true); }
    void hide() { setShown(false); }
    // Shown, and every ancestor shown too.
    bool isShownInTree() const;

    double width() const;
    double height() const;
    void setWidth(double width);
    void setHeight(double height);
    bool hasDeclaredSize() const { return m_declaredSize; }
    // Declares the size that the children span whichever of them are present: a long list that
    // keeps only the rows near the screen still measures, takes touches and, rendered into a
    // cached picture, keeps its bands where they are, a row that comes or goes redrawing only
    // the bands it lies in.
    void setSpan(double width, double height);
    bool hasSpan() const { return m_span; }

    // Whether touches land on this element itself (children are tested first). A group with a
    // declared size takes no touches outside that size, which spares testing its children.
    void setTouchable(bool touchable) { m_touchable = touchable; }
    virtual bool isTouchable() const;
    // A touch that begins inside this element keeps sending its moves and its end here even
    // after the finger has left it (used by scrolling content that lags behind the finger).
    void setCapturesTouch(bool captures) { m_capturesTouch = captures; }
    bool capturesTouch() const { return m_capturesTouch; }

    // Renders this element and its subtree once into a cached picture that moves as a whole.
    void setCachedAsPicture(bool cached);
    // Shows the element only inside a window of its parent (a scrolling list below its header):
    // what lies outside is neither drawn nor repainted when the element moves.
    void setVisibleWindow(const QRectF& inParent);
    bool isCachedAsPicture() const { return m_tiles != nullptr; }
    // The window set by setVisibleWindow, in the parent's coordinates; null when there is none.
    const QRectF& visibleWindow() const { return m_window; }
    // Declares that a cached element lies on the plain ground of the given colour, with nothing
    // under it: its picture then takes in the ground, and the view need not fill the ground
    // where the element is shown, which halves the pixels that a frame of a scrolling list
    // writes.
    void setOnGround(const QColor& ground);
    const QColor& ground() const { return m_ground; }
    // Where, in the scene, the element paints every pixel itself: its shown picture when it lies
    // on the ground, is shown and is not faded; empty otherwise.
    QRect groundCover() const;

    // Runs the element's listeners of the touch's kind.
    void deliver(TouchEvent& event);
    // Sends the event from this element: its own listeners first, then, when it bubbles, those
    // of its containers, until one stops it.
    void dispatchEvent(Event& event);

    // Keyboard focus. A touch that begins on a focusable element (or inside one) gives it the
    // focus, and one that begins anywhere else takes the focus away (see Stage).
    void setFocusable(bool focusable) { m_focusable = focusable; }
    bool isFocusable() const { return m_focusable; }
    bool hasFocus() const { return m_hasFocus; }
    // Called by the stage when the focus comes or goes.
    void focusChanged(bool gained);
    // A key typed while this element has the focus; true when the element took it.
    virtual bool keyInput(const KeyEvent& key);

    // Clips this element and its subtree to the shape of a sibling mask, which stays where it
    // is while this element moves; touches outside the shape do not reach the subtree.
    void setMask(MaskShape* mask);
    // Whether a point in this element's coordinates lies inside its mask (true without one).
    bool maskContains(QPointF local) const;
    QPainterPath shape() const override;

    // What the element is to a screen reader (see AccessibleDeclaration); null when its layout does not
    // say. The declaration is shared by every element built from the same layout entry.
    const std::shared_ptr<const AccessibleDeclaration>& accessibleDeclaration() const { return m_accessible; }
    void setAccessibleDeclaration(std::shared_ptr<const AccessibleDeclaration> declaration) {
        m_accessible = std::move(declaration);
    }

    // How the element follows the screen's size, as its layout declares it (see Layouts), kept
    // so that a change of size lays it out again by the same rules; empty when it has none.
    const QJsonObject& sizeRules() const { return m_sizeRules; }
    void setSizeRules(QJsonObject rules) { m_sizeRules = std::move(rules); }

    // Integer attributes that the app hangs on run-time rows ("index", "group").
    void setAttribute(const QString& key, int value);
    int attribute(const QString& key, int fallback = -1) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // The element's own set-up when it is placed on the screen, before any listener hears it.
    virtual void placedOnScreen() {}

public:
    // Draws this element's own content, in its own coordinates.
    virtual void paintContent(QPainter* painter);
    virtual bool hasContent() const { return false; }
    // Look number (1-based) for elements that have looks; 0 when they have none.
    virtual int look() const { return 0; }
    virtual QString plainText() const { return {}; }
    virtual QString htmlText() const { return {}; }
    virtual bool isTextField() const { return false; }
    // Elements that a component of its own draws inside this one (the markers of a street map),
    // listed after the children wherever the tree is read out; they take no part in hit tests,
    // which the component does itself.
    virtual std::vector<const Element*> introspectedParts() const { return {}; }
    // The element whose component draws this one as a part of it (a map for its markers); its
    // position is then in that element's coordinates. Null for an element of the tree.
    Element* drawnBy() const { return m_drawnBy; }
    void setDrawnBy(Element* owner) { m_drawnBy = owner; }
    // Reading the tree out: the children in drawing order, then the introspected parts. An
    // element that keeps only some of its children (the rows of a long list near the screen)
    // has a lister that visits all of them in order, building the others for the moment they
    // are read.
    using Visit = std::function<void(const Element&)>;
    void setChildLister(std::function<void(const Visit&)> lister) { m_childLister = std::move(lister); }
    void forEachListed(const Visit& visit) const;

    // How a screen reader moves scrolling content that a finger drags: by pages, up (negative)
    // or down (positive), set by whoever scrolls the content. Empty for content that does not
    // scroll.
    using PageScroll = std::function<void(int pages)>;
    void setPageScroll(PageScroll scroll) { m_pageScroll = std::move(scroll); }
    const PageScroll& pageScroll() const { return m_pageScroll; }

    // Called by subclasses when what they draw changed.
    void contentChanged();
    // The colour scheme changed: an element that draws colours of the palette draws them anew.
    virtual void restyle() {}

private:
    void adopt(Element* child);
    void enterScreen();
    void leaveScreen();
    QPainterPath maskInOwnCoordinates() const;
    void restack(std::size_t from);
    void detach(Element* child);
    void invalidateCachedAncestor();
    // A child came or went: with a span, only the bands of the cached picture that it lies in.
    void childChanged(const Element& child);
    void paintSubtree(QPainter* painter);
    friend class TileCache;

    QString m_name;
    Element* m_parent = nullptr;
    Element* m_drawnBy = nullptr;
    std::vector<Element*> m_children;
    bool m_shown = true;
    bool m_touchable = true;
    bool m_capturesTouch = false;
    bool m_declaredSize = false;
    bool m_span = false;
    bool m_onScreen = false;
    bool m_focusable = false;
    bool m_hasFocus = false;
    double m_width = 0;
    double m_height = 0;
    std::function<void(const Visit&)> m_childLister;
    PageScroll m_pageScroll;
    QPointer<MaskShape> m_mask;
    std::vector<std::pair<QString, int>> m_attributes;
    std::unique_ptr<TileCache> m_tiles;
    std::shared_ptr<const AccessibleDeclaration> m_accessible;
    QRectF m_window;
    QColor m_ground;
    QJsonObject m_sizeRules;
};

} // namespace platform
