#pragma once

namespace quonda::ui {

// Registers the widget classes (bars, pips, tooltips ...) by name; part of the folder's
// registration.
[[gnu::cold]] void registerWidgets();

}  // namespace quonda::ui
