#include "quonda/sound/Register.h"

#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "runtime/ClassBuilder.h"

namespace quonda::sound {

void registerClasses() {
    rt::registerClass<Sound>();
    rt::registerClass<Music>();
}

}  // namespace quonda::sound
