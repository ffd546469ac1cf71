#pragma once

namespace quonda::achievement {

void registerClasses();

}  // namespace quonda::achievement
