/*
 * Answers whether players may be placed somewhere by asking the area itself, through a call by
 * name. Each question first goes through areaAnswers; when the area's class has no such member,
 * canEnter turns to openCell and emptyBounds to a fixed answer.
 */
#include "game/AreaPlacement.h"

#include "quonda/common/Bounds3D_Float.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/Area.h"

namespace game {

namespace {

// Looks the name up in the area's class info, so callMethod is reached only for a member the class
// has.
bool areaAnswers(world::Area& area, std::string_view name) {
    return area.classInfo()->findMember(name) != nullptr;
}

// A cell inside the grid that holds no full block.
bool openCell(world::Area& area, int32_t x, int32_t y, int32_t z) {
    if (x < 0 || y < 0 || z < 0 || x >= area.getWidth() || y >= area.getHeight() || z >= area.getDepth()) return false;
    return area.isBlocking(x, y, z) != 0;
}

}  // namespace

bool AreaPlacement::canEnter(world::Area& area, int32_t x, int32_t y, int32_t z, int32_t group) {
    if (!areaAnswers(area, "canEnter")) return openCell(area, x, y, z);
    const rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z), rt::Dynamic(group), rt::Dynamic(group)};
    return rt::toBool(rt::callMethod(rt::Dynamic(rt::Ref<world::Area>(&area)), "canEnter", args));
}

bool AreaPlacement::emptyBounds(world::Area& area, quonda::common::Bounds3D_Float* box, int32_t group, double margin,
                                const rt::Dynamic& filter) {
    // Without a test of the area's own the answer is true, whatever box, margin and filter say.
    if (!areaAnswers(area, "emptyBounds")) return true;
    const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<quonda::common::Bounds3D_Float>(box)), rt::Dynamic(group),
                                rt::Dynamic(margin), filter};
    return rt::toBool(rt::callMethod(rt::Dynamic(rt::Ref<world::Area>(&area)), "emptyBounds", args));
}

}  // namespace game
