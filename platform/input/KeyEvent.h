#pragma once

#include <QString>
#include <functional>

namespace platform {

// A key-down event. The Back key (the device key, or Escape on a desktop keyboard) is named
// "back", the Menu key (the device key, or F2 and the context-menu key on a desktop keyboard)
// "menu"; other keys by their lower-case Qt name.
struct KeyEvent {
    QString name;
    QString text;
    int qtKey = 0;
    bool consumed = false;

    bool isBack() const { return name == QLatin1String("back"); }
    bool isMenu() const { return name == QLatin1String("menu"); }
    // Stops other listeners and the platform's default action (Back closes the app).
    void consume() { consumed = true; }
};

using KeyHandler = std::function<void(KeyEvent&)>;

} // namespace platform
