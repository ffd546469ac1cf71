#include "quonda/tile/Neighbors.h"

#include <string_view>

#include "runtime/ClassBuilder.h"

namespace quonda::tile {

namespace {

int32_t neighbourBit(std::string_view name) {
    constexpr std::pair<std::string_view, int32_t> kBits[] = {
        {"left", 1},      {"right", 2},       {"top", 4},           {"bottom", 8},   {"topleft", 16},
        {"topright", 32}, {"bottomleft", 64}, {"bottomright", 128}, {"center", 256},
    };
    for (const auto& [n, bit] : kBits)
        if (n == name) return bit;
    return 0;
}

}  // namespace

int32_t Neighbors::loadMask(const rt::String& names) {
    if (names.isNull()) return -1;
    int32_t mask = 0;
    std::string_view rest = names.view();
    for (;;) {
        const size_t comma = rest.find(',');
        mask |= neighbourBit(rest.substr(0, comma));
        if (comma == std::string_view::npos) return mask;
        rest.remove_prefix(comma + 1);
    }
}

void Neighbors::reflect(rt::ClassBuilder<Neighbors>& c) {
    c.name("com.brellwick.quonda.tile.Neighbors").noCtor().staticMethod("loadMask", &Neighbors::loadMask);
}

}  // namespace quonda::tile
