#include "quonda/common/ByName.h"

#include "runtime/Reflect.h"

namespace quonda::common {

// By name: the helper for callers whose target a script may replace.
rt::Dynamic callByName(const rt::Dynamic& target, std::string_view name, std::initializer_list<rt::Dynamic> args) {
    return rt::callMethod(target, name, rt::Args(args.begin(), args.size()));
}

}  // namespace quonda::common
