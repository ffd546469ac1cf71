#pragma once

namespace quonda::renderer::shader {

// Registers the shader classes with the runtime and makes their statics.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::renderer::shader
