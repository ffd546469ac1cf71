/*
 * Draws, stores and compares a mouse button as a key. draw() adds the plain shape first and then
 * drawButton() marks the button at the same position; save() and load() carry the button alone as
 * one byte.
 */
#include "quonda/controls/MouseKey.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

MouseKey::MouseKey(rt::EmptyInit) {}

void MouseKey::draw(const rt::Dynamic& builder) {
    drawKey(builder, 0, 0, 0, 0);
    drawButton(builder, 0, 0);
}

void MouseKey::drawButton(const rt::Dynamic& builder, double x, double y) {
    // LEFT and any value that is neither MIDDLE nor RIGHT take the last branch, so a loaded 7
    // looks like LEFT.
    if (button == MIDDLE)
        drawKey(builder, x, y, 4, 4);
    else if (button == RIGHT)
        drawKeyExt(builder, x, y, 4, 0, true, 0);
    else
        drawKey(builder, x, y, 4, 0);
}

void MouseKey::save(common::BytesOutput& output) {
    output.writeByte(button);
}

void MouseKey::load(common::BytesInput& input) {
    button = input.readByte();
}

bool MouseKey::equals(const rt::Dynamic& other) {
    // A null or another kind of key gives a null k, hence unequal.
    auto* k = other.as<MouseKey>();
    return k && k->button == button;
}

void MouseKey::reflect(rt::ClassBuilder<MouseKey>& c) {
    c.name(kClassName)
        .parent<AbstractKey>()
        .ctor<int32_t>({rt::Dynamic(0)})
        .constant("LEFT", rt::Dynamic(LEFT))
        .constant("MIDDLE", rt::Dynamic(MIDDLE))
        .constant("RIGHT", rt::Dynamic(RIGHT))
        .field("button", &MouseKey::button)
        .method("drawButton", &MouseKey::drawButton);
}

}  // namespace quonda::controls
