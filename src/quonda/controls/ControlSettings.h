#pragma once

#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::controls {

// One device's binding table: action name -> key. The key classes and the bindings the
// settings store holds come with the input layer; the table is what controls compare to
// tell which device a player uses.
class ControlSettings : public rt::RefObj {
    RT_CLASS(ControlSettings)
public:
    rt::Ref<rt::StringMap> bindings = rt::make<rt::StringMap>();

    ControlSettings() = default;
};

}  // namespace quonda::controls
