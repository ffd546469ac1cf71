#pragma once

namespace quonda::sound {

[[gnu::cold]] void registerClasses();

}  // namespace quonda::sound
