#pragma once

namespace ui {

// Registers the HUD, selection, key tooltips and quest list by name; part of the folder's
// registration.
[[gnu::cold]] void registerHud();

}  // namespace ui
