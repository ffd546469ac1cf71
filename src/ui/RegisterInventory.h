#pragma once

namespace ui {

// Registers the game windows, inventory handling and item displays by name; part of the folder's
// registration.
[[gnu::cold]] void registerInventory();

}  // namespace ui
