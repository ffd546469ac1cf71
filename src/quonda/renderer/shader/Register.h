#pragma once

namespace quonda::renderer::shader {

// Registers the shader classes with the runtime and makes their statics.
void registerClasses();

}  // namespace quonda::renderer::shader
