/*
 * Hands Achievements to rt::registerClass, the one class this function registers with the runtime.
 */
#include "quonda/achievement/Register.h"

#include "quonda/achievement/Achievements.h"
#include "quonda/common/Settings.h"
#include "runtime/ClassBuilder.h"

namespace quonda::achievement {

void registerClasses() {
    rt::registerClass<Achievements>();
}

}  // namespace quonda::achievement
