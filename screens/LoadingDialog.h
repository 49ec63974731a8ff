#pragma once

#include "display/NamedElements.h"

namespace platform {
class TextField;
}

// The loading dialog, on the start-up screen's layout, which the map's loading pause shows too:
// the dialog and its one-line status text.
struct LoadingLayout : platform::LayoutNeeds {
    LoadingLayout()
        : LayoutNeeds{QStringLiteral("startup")} {}
    platform::Needed<platform::Element> dialog{*this, "loadingDialog"};
    platform::Needed<platform::TextField> status{*this, "statusMsg_txt"};
};

const LoadingLayout& loadingLayout();
