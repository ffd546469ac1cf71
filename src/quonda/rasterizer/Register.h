#pragma once

namespace quonda::rasterizer {

// Registers the rasterizer module's script-visible classes. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::rasterizer
