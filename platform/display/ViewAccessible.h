#pragma once

#include <QAccessibleWidget>

namespace platform {

class DeviceView;

// The app's window as a screen reader sees it: instead of the view's scroll bars and viewport,
// the objects of the display tree (the header and the screen on show, and whatever lies above
// them), each an ElementAccessible.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(DeviceView& view);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    DeviceView& m_view;
};

// Installs the interfaces of the view and the elements with Qt's accessibility, once per
// process: screen readers (and the scripted driver) then find them through
// QAccessible::queryAccessibleInterface.
void installAccessibility();

} // namespace platform
