#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace rt {

// The common interface of the four map kinds (keyed by String, Int, object or enum value),
// with keys and values as script values. Each kind converts the key to its own key type.
class MapObj : public RefObj {
public:
    virtual Dynamic mapGet(const Dynamic& key) const = 0;
    virtual void mapSet(const Dynamic& key, Dynamic value) = 0;
    virtual bool mapExists(const Dynamic& key) const = 0;
    virtual bool mapRemove(const Dynamic& key) = 0;
    // Keys and values in insertion order.
    virtual std::vector<Dynamic> mapKeys() const = 0;
    virtual std::vector<Dynamic> mapValues() const = 0;
    virtual void mapClear() = 0;
    virtual Ref<MapObj> mapCopy() const = 0;
    virtual size_t size() const = 0;

    ValueKind valueKind() const override { return ValueKind::Map; }
    // "{k => v, k2 => v2}"
    String scriptText() const override;

protected:
    // A number no map has been given before, for the stamps by which callers tell that a map
    // is the same map in the same state (even one made where a freed map stood).
    static uint64_t nextStamp() noexcept;
};

}  // namespace rt
