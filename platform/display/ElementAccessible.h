#pragma once

#include <QAccessibleObject>
#include <QPointer>

namespace platform {

class DeviceView;
class Element;

// An element as a screen reader sees it (see AccessibleTree): its role, name, place on the
// screen and states, its objects as children, and actions that go through the same input path
// as a finger (a tap at its middle) or as the device's key that it stands for.
class ElementAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit ElementAccessible(Element& element);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // The view that shows the element, while the element is on the screen.
    static DeviceView* viewOf(const Element& element);

private:
    QPointer<Element> m_element;
};

} // namespace platform
