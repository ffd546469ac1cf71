#include "quonda/adv/RegisterAdvWindows.h"

#include "quonda/adv/ButtonData.h"
#include "quonda/adv/XMLItemHandler.h"
#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerAdvWindows() {
    rt::registerClass<ButtonData>();
    rt::registerClass<XMLItemHandler>();
}

}  // namespace quonda::adv
