#pragma once

namespace quonda::adv {

// Registers the game-level XML window, its buttons, list items and button groups by name; part of the folder's
// registration.
[[gnu::cold]] void registerAdvWindows();

}  // namespace quonda::adv
