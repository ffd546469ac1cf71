#include "quonda/transition/Register.h"

#include "quonda/transition/Block.h"
#include "quonda/transition/FadeOut.h"
#include "quonda/transition/InvisibleTransition.h"
#include "quonda/transition/LerpModal.h"
#include "quonda/transition/Transition.h"
#include "quonda/transition/Wait.h"
#include "runtime/ClassBuilder.h"

namespace quonda::transition {

void registerClasses() {
    rt::registerClass<Transition>();
    rt::registerClass<Block>();
    rt::registerClass<InvisibleTransition>();
    rt::registerClass<Wait>();
    rt::registerClass<LerpModal>();
    rt::registerClass<FadeOut>();
}

}  // namespace quonda::transition
