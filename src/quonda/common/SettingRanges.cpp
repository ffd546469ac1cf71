#include "quonda/common/SettingRanges.h"

#include <algorithm>
#include <cmath>

namespace quonda::common {

namespace {

// The settings that reach the mixer and the view's colour and projection. The options
// window of the core data offers the same ranges and defaults; a data test holds the two
// together.
constexpr SettingRanges::Range kRanges[] = {
    {"bgm_vol", 0, 1, 0.6},
    {"sfx_vol", 0, 1, 0.6},
    {"voice_vol", 0, 1, 0.6},
    {"fov", 60, 130, 95},
    {"brightness", -30, 50, 10},
    {"contrast", -30, 50, 10},
};

}  // namespace

std::span<const SettingRanges::Range> SettingRanges::all() {
    return kRanges;
}

const SettingRanges::Range* SettingRanges::find(std::string_view key) {
    for (const Range& r : kRanges)
        if (r.key == key) return &r;
    return nullptr;
}

double SettingRanges::clamp(std::string_view key, double value) {
    const Range* r = find(key);
    if (!r) return value;
    if (std::isnan(value)) return r->fallback;
    return std::clamp(value, r->low, r->high);
}

}  // namespace quonda::common
