#include "quonda/controls/AxisKey.h"

#include <numbers>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

AxisKey::AxisKey(rt::EmptyInit) {}

void AxisKey::setAxis(int32_t a, bool pos) {
    axis = a;
    positive = pos;
    key_x = 3;
    key_y = 0;
    switch (a) {
    case 0:
    case 1:
    case 2:
    case 3:
        key_x = a < 2 ? 3 : 4;
        key_y = 2;
        // Horizontal axes point right (1) or left (-1), vertical ones up (2) or down (-2).
        dir = (a % 2 == 0 ? 1 : 2) * (pos ? 1 : -1);
        break;
    case 4:
        key_x = 2;
        key_y = 3;
        break;
    case 5:
        key_x = 3;
        key_y = 3;
        break;
    default: break;
    }
}

void AxisKey::drawArrow(const rt::Dynamic& builder) {
    switch (dir) {
    case 1: drawKey(builder, 0, 0, 2, 4); break;
    case -1: drawKeyExt(builder, 0, 0, 2, 4, false, std::numbers::pi); break;
    case 2: drawKeyExt(builder, 0, 0, 2, 4, false, -std::numbers::pi / 2); break;
    case -2: drawKeyExt(builder, 0, 0, 2, 4, false, std::numbers::pi / 2); break;
    default: break;
    }
}

rt::Dynamic AxisKey::createDisplay(int32_t type) {
    if (type != 0) return AbstractKey::createDisplay(type);
    if (arrow_displayable.isNull()) arrow_displayable = buildDisplay(true);
    return arrow_displayable;
}

void AxisKey::save(common::BytesOutput& output) {
    output.writeByte(static_cast<int32_t>(static_cast<uint32_t>(axis) * 2u + (positive ? 1u : 0u)));
}

void AxisKey::load(common::BytesInput& input) {
    const int32_t b = input.readByte();
    setAxis(b >> 1, (b & 1) == 1);
}

bool AxisKey::equals(const rt::Dynamic& other) {
    auto* k = other.as<AxisKey>();
    return k && k->axis == axis && k->positive == positive;
}

void AxisKey::reflect(rt::ClassBuilder<AxisKey>& c) {
    c.name(kClassName)
        .parent<AbstractKey>()
        .ctor<int32_t, bool>({rt::Dynamic(0), rt::Dynamic(false)})
        .field("axis", &AxisKey::axis)
        .field("positive", &AxisKey::positive)
        .field("key_x", &AxisKey::key_x)
        .field("key_y", &AxisKey::key_y)
        .field("dir", &AxisKey::dir)
        .field("arrow_displayable", &AxisKey::arrow_displayable)
        .method("setAxis", &AxisKey::setAxis)
        .method("drawArrow", &AxisKey::drawArrow);
}

}  // namespace quonda::controls
