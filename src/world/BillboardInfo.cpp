/*
 * Copies the look of a billboard from the attributes of an XML element into plain fields, which
 * are registered for scripts by name. Texts are taken as they stand, without checking that a tile
 * or animation exists.
 */
#include "world/BillboardInfo.h"

#include "runtime/ClassBuilder.h"
#include "world/XmlRead.h"

namespace world {

BillboardInfo::BillboardInfo(const rt::Ref<platform::Xml>& element) {
    // A null element is allowed and leaves the defaults of the class, such as scale 1 and fps 10.
    if (!element) return;
    const platform::Xml& e = *element;
    tile = XmlRead::attr(e, "tile");
    animation = XmlRead::attr(e, "animation");
    type = XmlRead::attr(e, "type");
    color = XmlRead::attr(e, "color");
    // These fallbacks repeat the initial values in the class; change both together.
    colorScale = XmlRead::floatAttr(e, "colorScale", 1);
    alpha = XmlRead::floatAttr(e, "alpha", 1);
    scale = XmlRead::floatAttr(e, "scale", 1);
    fps = XmlRead::floatAttr(e, "fps", 10);
    offsetX = XmlRead::floatAttr(e, "offsetX");
    offsetY = XmlRead::floatAttr(e, "offsetY");
    offsetZ = XmlRead::floatAttr(e, "offsetZ");
}

void BillboardInfo::reflect(rt::ClassBuilder<BillboardInfo>& c) {
    using B = BillboardInfo;
    c.name("world.BillboardInfo")
        .ctor<rt::Ref<platform::Xml>>()
        .field("tile", &B::tile)
        .field("animation", &B::animation)
        .field("type", &B::type)
        .field("color", &B::color)
        .field("colorScale", &B::colorScale)
        .field("alpha", &B::alpha)
        .field("scale", &B::scale)
        .field("fps", &B::fps)
        .field("offsetX", &B::offsetX)
        .field("offsetY", &B::offsetY)
        .field("offsetZ", &B::offsetZ);
}

}  // namespace world
