#include "quonda/sound/Register.h"

#include "quonda/sound/Sound.h"
#include "runtime/ClassBuilder.h"

namespace quonda::sound {

void registerClasses() {
    rt::registerClass<Sound>();
}

}  // namespace quonda::sound
