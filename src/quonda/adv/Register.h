#pragma once

namespace quonda::adv {

// Registers the script-visible classes of the game application layer. Safe to call again.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::adv
