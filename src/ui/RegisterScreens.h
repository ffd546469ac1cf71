#pragma once

namespace ui {

// Registers the screens, menus, save-slot lists and player selection by name; part of the folder's
// registration.
[[gnu::cold]] void registerScreens();

}  // namespace ui
