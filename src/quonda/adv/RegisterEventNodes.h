#pragma once

namespace quonda::adv {

// Registers the game-level event handler and its node classes by name; part of the folder's
// registration.
[[gnu::cold]] void registerEventNodes();

}  // namespace quonda::adv
