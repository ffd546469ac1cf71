#include "runtime/MapObj.h"

#include <atomic>

#include "runtime/ScriptMemory.h"
#include "runtime/Values.h"

namespace rt {

uint64_t MapObj::nextStamp() noexcept {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

String MapObj::scriptText() const {
    std::vector<Dynamic> keys = mapKeys(), values = mapValues();
    std::string s = "{";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) s += ", ";
        ScriptMemory::append(s, toText(keys[i]).view());
        s += " => ";
        ScriptMemory::append(s, toText(values[i]).view());
    }
    s += "}";
    return String(s);
}

}  // namespace rt
