#include "quonda/adv/RegisterEventNodes.h"

#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerEventNodes() {}

}  // namespace quonda::adv
