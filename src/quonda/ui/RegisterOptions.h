#pragma once

namespace quonda::ui {

// Registers the option values, option rows and the buttons that edit them by name; part of the folder's
// registration.
[[gnu::cold]] void registerOptions();

}  // namespace quonda::ui
