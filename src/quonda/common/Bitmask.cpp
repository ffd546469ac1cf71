#include "quonda/common/Bitmask.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common {

namespace {
inline uint32_t bitOf(int32_t bit) {
    return 1u << (bit & 31);
}
}  // namespace

int32_t Bitmask::create(bool value) {
    return value ? -1 : 0;
}

bool Bitmask::get(int32_t mask, int32_t bit) {
    return (static_cast<uint32_t>(mask) & bitOf(bit)) != 0;
}

int32_t Bitmask::setTrue(int32_t mask, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(mask) | bitOf(bit));
}

int32_t Bitmask::setFalse(int32_t mask, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(mask) & ~bitOf(bit));
}

int32_t Bitmask::set(int32_t mask, int32_t bit, bool value) {
    return value ? setTrue(mask, bit) : setFalse(mask, bit);
}

void Bitmask::reflect(rt::ClassBuilder<Bitmask>& c) {
    c.name("com.brellwick.quonda.common.Bitmask")
        .staticMethod("create", &Bitmask::create)
        .staticMethod("get", &Bitmask::get)
        .staticMethod("setTrue", &Bitmask::setTrue)
        .staticMethod("setFalse", &Bitmask::setFalse)
        .staticMethod("set", &Bitmask::set);
}

}  // namespace quonda::common
