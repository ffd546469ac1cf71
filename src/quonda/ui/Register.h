#pragma once

namespace quonda::ui {

// Registers the script-visible window and container classes. Safe to call again.
void registerClasses();

}  // namespace quonda::ui
