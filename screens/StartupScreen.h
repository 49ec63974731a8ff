#pragma once

#include "LoadingDialog.h"
#include "Screen.h"

// The start-up screen: the header and the loading dialog while the programme loads. The
// start-up itself is the controller's; this screen only stands there, and the Back key is
// not the app's while it does.
class StartupScreen : public Screen {
public:
    const platform::LayoutNeeds& needs() const override { return loadingLayout(); }
    void enter() override {}
    void exit() override {}
};
