// The editor's own icon, drawn in code like everything else it shows: three
// instrument icons climbing a staff on a paper tile, with clear corners. The
// window shows it, and the build writes it as the desktop's PNG icons.
#pragma once

#include "editor/view/canvas.hpp"

namespace melvo::editor {

inline constexpr int kAppIconSize = 32;
// The icon the window hands to the system: taskbars want more than 32 pixels.
inline constexpr int kWindowIconScale = 2;

// A kAppIconSize square; ScaledUp makes the larger sizes.
Canvas DrawAppIcon();

}  // namespace melvo::editor
