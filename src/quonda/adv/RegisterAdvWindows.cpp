#include "quonda/adv/RegisterAdvWindows.h"

#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerAdvWindows() {}

}  // namespace quonda::adv
