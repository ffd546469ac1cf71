#pragma once

namespace platform::graphics4 {

// Registers the graphics classes (and images, the textures they draw with) with the
// runtime. Safe to call more than once.
void registerClasses();

}  // namespace platform::graphics4
