#include "quonda/controls/ControlSettings.h"

#include "runtime/ClassBuilder.h"

namespace quonda::controls {

void ControlSettings::reflect(rt::ClassBuilder<ControlSettings>& c) {
    c.name("com.brellwick.quonda.controls.ControlSettings").ctor<>().field("bindings", &ControlSettings::bindings);
}

}  // namespace quonda::controls
