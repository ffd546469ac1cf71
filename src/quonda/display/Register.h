#pragma once

namespace quonda::display {

// Registers the display module's script-visible classes. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::display
