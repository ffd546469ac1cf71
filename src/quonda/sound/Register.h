#pragma once

namespace quonda::sound {

void registerClasses();

}  // namespace quonda::sound
