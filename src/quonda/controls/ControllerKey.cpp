/*
 * Implements a gamepad button as a binding key: the index alone decides equality, hash and the
 * saved byte, and setKey derives the glyph cell from it, so load goes through setKey instead of
 * storing the byte directly.
 */
#include "quonda/controls/ControllerKey.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

ControllerKey::ControllerKey(rt::EmptyInit) {}

void ControllerKey::setKey(int32_t button) {
    // Button index -> glyph cell; unlisted buttons (the triggers 6 and 7 among them) show
    // the plain cell (3, 0).
    static const int8_t cells[16][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 3}, {1, 3}, {3, 0}, {3, 0},
                                        {4, 3}, {1, 4}, {3, 2}, {4, 2}, {2, 2}, {4, 1}, {0, 2}, {1, 2}};
    key = button;
    // Filled in before the range check, so an index outside 0 to 15 keeps the plain cell; button 9
    // goes on to cell (1, 4).
    key_x = 3;
    key_y = 0;
    if (button >= 0 && button < 16) {
        key_x = cells[button][0];
        key_y = cells[button][1];
    }
}

void ControllerKey::save(common::BytesOutput& output) {
    output.writeByte(key);
}

void ControllerKey::load(common::BytesInput& input) {
    setKey(input.readByte());
}

bool ControllerKey::equals(const rt::Dynamic& other) {
    // A null or a key of another class gives no pointer and compares unequal.
    auto* k = other.as<ControllerKey>();
    return k && k->key == key;
}

void ControllerKey::reflect(rt::ClassBuilder<ControllerKey>& c) {
    c.name(kClassName)
        .parent<AbstractKey>()
        .ctor<int32_t>({rt::Dynamic(0)})
        .field("key", &ControllerKey::key)
        .field("key_x", &ControllerKey::key_x)
        .field("key_y", &ControllerKey::key_y)
        .method("setKey", &ControllerKey::setKey);
}

}  // namespace quonda::controls
