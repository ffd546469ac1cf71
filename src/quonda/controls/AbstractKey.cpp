#include "quonda/controls/AbstractKey.h"

#include <string_view>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::controls {

namespace {

const rt::Dynamic& sheet() {
    const rt::Dynamic& s = AbstractKey::key_bitmap();
    if (s.isNull()) rt::nullObjectReference();
    return s;
}

rt::Ref<tile::TileBuilder> newBuilder() {
    auto builder = rt::make<tile::TileBuilder>();
    builder->start();
    return builder;
}

void checkBuilder(const rt::Dynamic& builder) {
    if (builder.isNull()) rt::nullObjectReference();
}

}  // namespace

void writeInt16(common::BytesOutput& output, int32_t value) {
    output.writeUInt16(static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

int32_t readInt16(common::BytesInput& input) {
    return static_cast<int16_t>(static_cast<uint16_t>(input.readUInt16()));
}

rt::Dynamic& AbstractKey::key_bitmap() {
    static rt::Dynamic& sheet = *new rt::Dynamic();
    return sheet;
}

void AbstractKey::draw(const rt::Dynamic& builder) {
    drawKey(builder, 0, 0, getKeyX(), getKeyY());
}

rt::Ref<display::Rectangle2D> AbstractKey::getBounds() {
    return rt::make<display::Rectangle2D>(0, 0, getKeyW(), getKeyH());
}

rt::Dynamic AbstractKey::createDisplay(int32_t) {
    if (displayable.isNull()) displayable = buildDisplay(false);
    return displayable;
}

rt::Dynamic AbstractKey::buildDisplay(bool withArrow) {
    const rt::Ref<tile::TileBuilder> builder = newBuilder();
    draw(rt::Dynamic(builder));
    if (withArrow) drawExtra(rt::Dynamic(builder));
    return builder->finish();
}

void AbstractKey::drawKey(const rt::Dynamic& builder, double x, double y, int32_t keyX, int32_t keyY) {
    checkBuilder(builder);
    const rt::Dynamic& s = sheet();
    const rt::Dynamic args[] = {builder,
                                rt::Dynamic(keyX),
                                rt::Dynamic(keyY),
                                rt::Dynamic(x - getKeyW() * 0.5),
                                rt::Dynamic(y - getKeyH() * 0.5),
                                rt::Dynamic()};
    // By name: the key sheet is a static a script may replace with its own (any object with
    // addTile), and the builder may be a script's.
    rt::callMethod(s, "addTile", rt::Args(args, 6));
}

void AbstractKey::drawKeyExt(const rt::Dynamic& builder, double x, double y, int32_t keyX, int32_t keyY, bool flip,
                             double rotation) {
    checkBuilder(builder);
    const rt::Ref<tile::TileBuilder> inner = newBuilder();
    drawKey(rt::Dynamic(inner), x, y, keyX, keyY);
    auto matrix = rt::make<renderer::Matrix2D>();
    if (rotation != 0) matrix->rotate(rotation);
    if (flip) {
        matrix->a = -matrix->a;
        matrix->c = -matrix->c;
    }
    const rt::Dynamic part = inner->finish();
    auto* drawable = part.as<display::Displayable>();
    if (!drawable) return;  // the sheet's image has not arrived: nothing to turn
    const rt::Dynamic turned(rt::make<display::TransformedDisplayable>(drawable, matrix.get()));
    // By name: drawKeyExt is a static a script may call with its own builder.
    rt::callMethod(builder, "addDisplayable", rt::Args(&turned, 1));
}

int32_t AbstractKey::getKeyW() {
    // By name: the key sheet is a static a script may replace with its own.
    return rt::argToInt(rt::readMember(sheet(), "tileWidth", true));
}

int32_t AbstractKey::getKeyH() {
    // By name: the key sheet is a static a script may replace with its own.
    return rt::argToInt(rt::readMember(sheet(), "tileHeight", true));
}

void AbstractKey::saveTo(const rt::Ref<common::BytesOutput>& output) {
    save(*rt::checkNotNull(output.get()));
}

void AbstractKey::loadFrom(const rt::Ref<common::BytesInput>& input) {
    load(*rt::checkNotNull(input.get()));
}

void Key::reflect(rt::ClassBuilder<Key>& c) {
    c.name("com.brellwick.quonda.controls.Key")
        .noCtor()
        .method("draw", &Key::draw)
        .method("getBounds", &Key::getBounds)
        .method("hashCode", &Key::hashCode)
        .method("equals", &Key::equals)
        .method("createDisplay", &Key::createDisplay, {rt::Dynamic(0)});
}

void AbstractKey::reflect(rt::ClassBuilder<AbstractKey>& c) {
    c.name("com.brellwick.quonda.controls.AbstractKey")
        .parent<Key>()
        .noCtor()
        .field("displayable", &AbstractKey::displayable)
        .staticProperty(
            "key_bitmap", +[] { return key_bitmap(); }, +[](const rt::Dynamic& sheet) { key_bitmap() = sheet; })
        .method("getKeyX", &AbstractKey::getKeyX)
        .method("getKeyY", &AbstractKey::getKeyY)
        .method("save", &AbstractKey::saveTo)
        .method("load", &AbstractKey::loadFrom)
        .staticMethod("drawKey", &AbstractKey::drawKey)
        .staticMethod("drawKeyExt", &AbstractKey::drawKeyExt)
        .staticMethod("getKeyW", &AbstractKey::getKeyW)
        .staticMethod("getKeyH", &AbstractKey::getKeyH);
}

}  // namespace quonda::controls
