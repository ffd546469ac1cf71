#include "render/ByName.h"

#include "runtime/Reflect.h"

namespace render {

bool ByName::has(const rt::Dynamic& object, std::string_view name) {
    return rt::hasReadableMember(object, name);
}

// By name: the helper for objects that may or may not have the method (a script's own).
rt::Dynamic ByName::callIfThere(const rt::Dynamic& object, std::string_view method) {
    return has(object, method) ? rt::callMethod(object, method, rt::Args()) : rt::Dynamic();
}

}  // namespace render
