#include "quonda/common/ByName.h"

#include "runtime/Reflect.h"

namespace quonda::common {

// By name: the helper for callers whose target a script may replace.
rt::Dynamic callByName(const rt::Dynamic& target, std::string_view name, std::initializer_list<rt::Dynamic> args) {
    return rt::callMethod(target, name, rt::Args(args.begin(), args.size()));
}

bool iteratorHasNext(const rt::Dynamic& it) {
    // By name: an iterator may be a script's own object with hasNext and next.
    rt::Dynamic r = rt::callMethod(it, "hasNext", rt::Args());
    return r.isBool() && r.asBool();
}

}  // namespace quonda::common
