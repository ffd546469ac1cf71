#include "render/Register.h"

#include "render/AreaRenderer.h"
#include "render/AtmosphereOptions.h"
#include "runtime/ClassBuilder.h"

namespace render {

void registerClasses() {
    rt::registerClass<AreaRenderer>();
    rt::registerClass<AtmosphereOptions>();
}

}  // namespace render
