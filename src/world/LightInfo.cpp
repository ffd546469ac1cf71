#include "world/LightInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/Light.h"

namespace world {

LightInfo::LightInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("light"), xml_) {}

rt::Ref<Light> LightInfo::create(const rt::Ref<physics::Transform>& transform) {
    auto light = rt::make<Light>(rt::Ref<LightInfo>(this));
    light->setPosition(transform);
    return light;
}

void LightInfo::reflect(rt::ClassBuilder<LightInfo>& c) {
    c.name("world.LightInfo").parent<BaseInfo>().noCtor().method("create", &LightInfo::create);
}

}  // namespace world
