#include "quonda/common/ByName.h"

#include "runtime/Reflect.h"

namespace quonda::common {

rt::Dynamic callByName(const rt::Dynamic& target, std::string_view name, std::initializer_list<rt::Dynamic> args) {
    return rt::callMethod(target, name, rt::Args(args.begin(), args.size()));
}

bool iteratorHasNext(const rt::Dynamic& it) {
    rt::Dynamic r = rt::callMethod(it, "hasNext", rt::Args());
    return r.isBool() && r.asBool();
}

}  // namespace quonda::common
