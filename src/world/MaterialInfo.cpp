#include "world/MaterialInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

MaterialInfo::MaterialInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("material"), xml_) {}

void MaterialInfo::reflect(rt::ClassBuilder<MaterialInfo>& c) {
    c.name("world.MaterialInfo").parent<BaseInfo>().noCtor();
}

}  // namespace world
