#pragma once

namespace quonda::lerp {

// Registers the tween classes for creation and access by name. Safe to call more than once.
void registerClasses();

}  // namespace quonda::lerp
