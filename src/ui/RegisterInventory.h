#pragma once

namespace ui {

// Registers the game windows, inventory handling and item displays by name; part of the folder's
// registration.
void registerInventory();

}  // namespace ui
