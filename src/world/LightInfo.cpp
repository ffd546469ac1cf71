#include "world/LightInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

LightInfo::LightInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("light"), xml_) {}

void LightInfo::reflect(rt::ClassBuilder<LightInfo>& c) {
    c.name("world.LightInfo").parent<BaseInfo>().noCtor();
}

}  // namespace world
