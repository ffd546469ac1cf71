#include "quonda/adv/Register.h"

#include "quonda/adv/AdvApp.h"
#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerClasses() {
    rt::registerClass<AdvApp>();
}

}  // namespace quonda::adv
