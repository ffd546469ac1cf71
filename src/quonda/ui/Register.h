#pragma once

namespace quonda::ui {

// Registers the script-visible window and container classes. Safe to call again.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::ui
