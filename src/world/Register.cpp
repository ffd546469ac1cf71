#include "world/Register.h"

#include "runtime/ClassBuilder.h"
#include "world/GroundEvent.h"
#include "world/Timer.h"

namespace world {

void registerClasses() {
    rt::registerClass<GroundEvent>();
    rt::registerClass<Timer>();
}

}  // namespace world
