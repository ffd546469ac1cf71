#include "quonda/adv/Services.h"

#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::adv {

rt::Dynamic Services::classValue(std::string_view name) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(name);
    return c ? c->classValue() : rt::Dynamic();
}

rt::Dynamic Services::readStatic(std::string_view className, std::string_view member) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(className);
    if (!c || !c->findStatic(member)) return rt::Dynamic();
    // By name: the one seam for statics a script may replace; callers are allow-listed.
    return rt::readMember(c->classValue(), member, true);
}

void Services::writeStatic(std::string_view className, std::string_view member, const rt::Dynamic& value) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(className);
    if (!c || !c->findStatic(member)) return;
    rt::writeMember(c->classValue(), member, value, true);
}

rt::Dynamic Services::callStatic(std::string_view className, std::string_view member,
                                 std::initializer_list<rt::Dynamic> args) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(className);
    if (!c || !c->findStatic(member)) return rt::Dynamic();
    std::vector<rt::Dynamic> list(args);
    // By name: the one seam for statics a script may replace; callers are allow-listed.
    return rt::callMethod(c->classValue(), member, rt::Args(list.data(), list.size()));
}

}  // namespace quonda::adv
