#pragma once

namespace platform {

// The text styles and the text in the artwork name "Droid Sans", which the system lacks; Open
// Sans stands in for it, bold included. Everything that draws the app's text, at run time or at
// build time, calls this first, once the application object exists, so that text comes out alike.
void substituteFonts();

} // namespace platform
