#pragma once

namespace quonda::adv {

// Registers the script-visible classes of the game application layer. Safe to call again.
void registerClasses();

}  // namespace quonda::adv
