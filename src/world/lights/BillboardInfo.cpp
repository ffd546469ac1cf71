#include "world/lights/BillboardInfo.h"

#include <string_view>

#include "quonda/renderer/Color.h"
#include "quonda/tile/Tile.h"
#include "render/LightParticleSystem.h"
#include "runtime/ClassBuilder.h"
#include "world/lights/Billboard.h"
#include "world/info/Icon.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

namespace {

// Bare hexadecimal digits RRGGBB; text that does not start with a hex digit reads as 0.
int64_t hexColor(const rt::String& text) {
    if (text.isNull()) return 0xFFFFFF;
    const std::string_view s = text.view();
    int64_t v = 0;
    // Only the low 24 bits count; more digits than a 64-bit value holds are not read.
    for (size_t i = 0; i < s.size() && i < 15; ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

BillboardInfo::BillboardInfo(const rt::Ref<platform::Xml>& element) {
    color = rt::make<quonda::renderer::Color>(1.0, 1.0, 1.0, 1.0);
    if (!element) return;
    const platform::Xml& e = *element;
    tile = XmlRead::attr(e, "tile");
    animation = XmlRead::attr(e, "animation");
    const rt::String typeText = XmlRead::attr(e, "type");
    type = typeText.isNull() ? 0 : render::LightParticleSystem::parseType(typeText);
    const rt::String colorText = XmlRead::attr(e, "color");
    if (!colorText.isNull()) {
        const int64_t rgb = hexColor(colorText);
        color->r = double((rgb >> 16) & 0xFF) / 255;
        color->g = double((rgb >> 8) & 0xFF) / 255;
        color->b = double(rgb & 0xFF) / 255;
    }
    if (!XmlRead::attr(e, "alpha").isNull()) color->a = XmlRead::floatAttr(e, "alpha", 1);
    scale = XmlRead::floatAttr(e, "scale", 1) * 0.6;
    fps = XmlRead::floatAttr(e, "fps", 10);
    offsetX = XmlRead::floatAttr(e, "offsetX");
    offsetY = XmlRead::floatAttr(e, "offsetY");
    offsetZ = XmlRead::floatAttr(e, "offsetZ");
}

void BillboardInfo::makeIcon() {
    rt::Ref<quonda::tile::Tile> found;
    if (!tile.isNull()) {
        found = quonda::tile::Tile::find(tile);
        if (!found) WorldTrace::say("No Tile found: " + tile.str(), "BillboardInfo", "makeIcon", __LINE__);
    }
    // A tile without a base picture shows nothing, as a missing one.
    if (found && found->base) {
        icon_ = Icon::fromTile(rt::Dynamic(found), type, scale, animation, fps);
        if (icon_) icon_->color = color;  // the definition and its icon share one colour
    }
    if (!found || !found->base) icon_ = rt::make<Icon>();
}

rt::Ref<Icon> BillboardInfo::getIcon() {
    if (!icon_) makeIcon();
    return icon_;
}

rt::Ref<Billboard> BillboardInfo::create(const rt::Dynamic& parent) {
    // Without a sheet (a missing tile, traced when the icon was made) there is nothing to
    // show: an untextured batch would draw plain squares.
    if (!getIcon()->sheet) return nullptr;
    auto b = rt::make<Billboard>(parent, rt::Dynamic(getIcon()), offsetX, offsetY, offsetZ);
    b->setRelativePos(offsetX, offsetY, offsetZ);
    return b;
}

void BillboardInfo::reflect(rt::ClassBuilder<BillboardInfo>& c) {
    using B = BillboardInfo;
    c.name("world.BillboardInfo")
        .ctor<rt::Ref<platform::Xml>>()
        .field("tile", &B::tile)
        .field("animation", &B::animation)
        .field("scale", &B::scale)
        .field("fps", &B::fps)
        .field("color", &B::color)
        .field("offsetX", &B::offsetX)
        .field("offsetY", &B::offsetY)
        .field("offsetZ", &B::offsetZ)
        .field("type", &B::type)
        .field("__icon", &B::icon_)
        .method("create", &B::create)
        .method("getIcon", &B::getIcon)
        .method("makeIcon", &B::makeIcon);
}

}  // namespace world
