/*
 * Creates a ground definition with empty image lists and reads its animation speed from the XML on
 * init. The class is registered without a constructor, so scripts cannot build one through it.
 */
#include "world/GroundInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/XmlRead.h"

namespace world {

// The id is needed before BaseInfo exists, so the XML is checked for null inside the initializer,
// ahead of the get call.
GroundInfo::GroundInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("ground"), xml_),
      textures(rt::make<rt::ArrayObj>()),
      normals(rt::make<rt::ArrayObj>()),
      emissions(rt::make<rt::ArrayObj>()) {}

void GroundInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    fps = XmlRead::floatAttr(*rt::checkNotNull(xml.get()), "fps");
}

void GroundInfo::clear() {
    // Grounds hold no drawing resources of their own until the ground renderer makes them.
}

void GroundInfo::reflect(rt::ClassBuilder<GroundInfo>& c) {
    c.name("world.GroundInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("textures", &GroundInfo::textures)
        .field("normals", &GroundInfo::normals)
        .field("emissions", &GroundInfo::emissions)
        .field("fps", &GroundInfo::fps)
        .staticMethod("clear", &GroundInfo::clear);
}

}  // namespace world
