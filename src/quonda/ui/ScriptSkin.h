#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

namespace quonda::ui {

// The object behind a skin that a script supplies. The skin's operations are called on it by
// name, and what comes back is converted as any value a script hands the engine: a number
// where one is due (text read as one, null as 0), null for an object of the wrong class.
class ScriptSkin {
public:
    rt::Dynamic target;

    // True when the value is an object answering every one of the names.
    static bool answers(const rt::Dynamic& v, std::initializer_list<std::string_view> names) {
        if (!v.asObject()) return false;
        for (std::string_view name : names)
            if (!rt::hasReadableMember(v, name)) return false;
        return true;
    }

    template <class R = void, class... A>
    // By name: the target is a script's skin, which defines these members itself.
    R call(std::string_view name, const A&... args) const {
        const std::array<rt::Dynamic, sizeof...(A)> a{rt::Conv<A>::to(args)...};
        const rt::Dynamic result = rt::callMethod(target, name, rt::Args(a.data(), a.size()));
        if constexpr (!std::is_void_v<R>) return rt::Conv<R>::from(result);
    }
};

}  // namespace quonda::ui
