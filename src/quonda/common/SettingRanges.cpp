#include "quonda/common/SettingRanges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/Values.h"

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
    {"mouse_sensitivity", 0.02, 0.18, 0.1},
    {"look_sensitivity", 2, 10, 6},
    {"camera_smooth", 0, 0.9, 0.5},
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
    if (!std::isfinite(value)) return r->fallback;
    return std::clamp(value, r->low, r->high);
}

int32_t SettingRanges::bringInside(Storage& record, bool warn) {
    int32_t changed = 0;
    for (const auto& [key, entry] : record.entries()) {
        const Range* r = find(key.view());
        if (!r || !entry || !entry->isFloat()) continue;
        const rt::Dynamic held = entry->getFloat();
        const double value = held.isNumber() ? held.asNumber() : r->fallback;
        const double inside = clamp(r->key, value);
        // NaN differs from itself: it is replaced too.
        if (inside == value) continue;
        entry->setFloat(rt::Dynamic(inside));
        ++changed;
        if (warn)
            TraceOutput::trace(rt::Dynamic("WARNING: the setting " + key.str() + " held " + rt::numberText(value) +
                                           ", outside its range of " + rt::numberText(r->low) + " to " +
                                           rt::numberText(r->high) + "; it is " + rt::numberText(inside)),
                               rt::Dynamic());
    }
    return changed;
}

}  // namespace quonda::common
