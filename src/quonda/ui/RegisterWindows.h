#pragma once

namespace quonda::ui {

// Registers the window, screen-region, list-window and scroll-window classes by name; part of the folder's
// registration.
[[gnu::cold]] void registerWindows();

}  // namespace quonda::ui
