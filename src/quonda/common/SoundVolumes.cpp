/*
 * Keeps one process-wide table of volumes by sound id, where a missing volume reads as 1.
 */
#include "quonda/common/SoundVolumes.h"

#include "runtime/StringMap.h"

namespace quonda::common {

rt::Dynamic& SoundVolumes::table() {
    static rt::Dynamic& map = *new rt::Dynamic();
    return map;
}

// Anything in the table that is not a string map is replaced by a new map, which drops the old
// value.
void SoundVolumes::set(const rt::String& id, double volume) {
    rt::Dynamic& field = table();
    if (!field.as<rt::StringMap>()) field = rt::Dynamic(rt::make<rt::StringMap>());
    field.as<rt::StringMap>()->set(rt::StringMap::keyOf(rt::Dynamic(id)), rt::Dynamic(volume));
}

double SoundVolumes::get(const rt::Dynamic& id) {
    auto* map = table().as<rt::StringMap>();
    if (id.isNull() || !map) return 1.0;
    const rt::Dynamic v = map->get(rt::StringMap::keyOf(id));
    return v.isNumber() ? v.asNumber() : 1.0;
}

}  // namespace quonda::common
