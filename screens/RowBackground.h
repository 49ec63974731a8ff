#pragma once

namespace platform {
class Element;
}

// The background of a list row is drawn 800 pixels wide. On a display up to 800 wide it moves
// left by 800 - W from its laid-out x, so that its right end meets the row's; on a wider one it
// keeps its laid-out x and grows by W - 800, so that it still covers the whole row.
void adaptRowBackground(platform::Element& background, double screenWidth);
