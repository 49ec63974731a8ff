#pragma once

#include <QString>
#include <functional>
#include <memory>

class ConferenceApp;
class PaintWatch;

namespace platform {
class Device;
}

// The app itself in this process, offscreen at 480 x 800 on the driver's virtual clock (so no
// animation or clock tick paints between the keys), with its search screen on show: keys typed
// into the search's input as the window system hands them to the view, each timed from the key
// event to the end of the first paint of the view after the results it asked for came back.
// That is the whole path: the key event, the query off the event thread, the answer back on the
// event thread, the results made into rows, laid out and painted. The app's programme is the
// package's, copied into a storage folder of its own at start as on a first run.
class SearchScreenKeys {
public:
    SearchScreenKeys(const QString& package, const QString& storage);
    ~SearchScreenKeys();
    SearchScreenKeys(const SearchScreenKeys&) = delete;
    SearchScreenKeys& operator=(const SearchScreenKeys&) = delete;

    // The app's index file, once the screen has searched.
    QString indexFile() const;

    // A key's times in milliseconds from the key event: to the end of the paint of its results,
    // to the key event handled (the input redrawn and the search asked for), and to that paint's
    // beginning (the answer come back and made into rows).
    struct KeyTimes {
        double drawn = 0;
        double handled = 0;
        double painting = 0;
    };
    // Types `text` letter by letter after what the input holds. For each key that asks for a
    // search (the input then holds 2 characters or more), `drawn` gets what the input holds and
    // the key's times, once the screen is idle again.
    void type(const QString& text,
              const std::function<void(const QString& typed, const KeyTimes& times)>& drawn);
    // Takes what the input holds back out with Backspace, each key's work run to its end.
    void erase();

    // What the screen shows, as the driver's state tells it.
    struct Shown {
        QString query;
        qsizetype results = 0;
    };
    Shown shown() const;

private:
    void press(int qtKey, const QString& text);
    // Runs the event loop until no work is under way and nothing is pending.
    void settle();

    std::unique_ptr<platform::Device> m_device;
    std::unique_ptr<ConferenceApp> m_app;
    std::unique_ptr<PaintWatch> m_paints;
    QString m_indexFile;
    // What the input holds, as typed.
    QString m_typed;
};
