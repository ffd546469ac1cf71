#include "quonda/common/ByName.h"

#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"

namespace quonda::common {

// By name: the helper for callers whose target a script may replace.
rt::Dynamic callByName(const rt::Dynamic& target, std::string_view name, std::initializer_list<rt::Dynamic> args) {
    return rt::callMethod(target, name, rt::Args(args.begin(), args.size()));
}

// By name: the object is a script's or data's own, with any members.
rt::Dynamic memberByName(const rt::Dynamic& o, std::string_view name, bool call, rt::Args args) {
    rt::RefObj* obj = o.asObject();
    if (!obj) return rt::Dynamic();
    bool found = rt::hasMember(o, name);
    if (!found)
        if (const rt::ClassInfo* c = obj->classInfo()) found = c->findMember(name) != nullptr;
    if (!found) return rt::Dynamic();
    // By name: the object is a script's or data's own, with any members.
    return call ? rt::callMethod(o, name, args) : rt::readMember(o, name, true);
}

}  // namespace quonda::common
