#include "render/ByName.h"

#include "runtime/ClassInfo.h"
#include "runtime/RefObj.h"
#include "runtime/Reflect.h"

namespace render {

bool ByName::has(const rt::Dynamic& object, std::string_view name) {
    rt::RefObj* p = object.asObject();
    if (!p) return false;
    if (const rt::ClassInfo* info = p->classInfo()) return info->findMember(name) != nullptr;
    return rt::hasMember(object, name);
}

rt::Dynamic ByName::callIfThere(const rt::Dynamic& object, std::string_view method) {
    return has(object, method) ? rt::callMethod(object, method, rt::Args()) : rt::Dynamic();
}

}  // namespace render
