#pragma once

#include <QTemporaryDir>
#include <memory>

class QGuiApplication;

namespace streettiles {

// What drawing text into images needs in a program without windows: a Qt application on the
// offscreen platform, made on the main thread before anything is drawn, after which any thread
// may draw. Keeps the program's own application when it has one.
class OffscreenPainting {
public:
    OffscreenPainting();
    ~OffscreenPainting();
    OffscreenPainting(const OffscreenPainting&) = delete;
    OffscreenPainting& operator=(const OffscreenPainting&) = delete;

private:
    // Qt wants a private runtime folder, and says so on standard error without one.
    std::unique_ptr<QTemporaryDir> m_runtime;
    int m_argc = 1;
    char m_name[16] = "street-tiles";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_application;
};

} // namespace streettiles
