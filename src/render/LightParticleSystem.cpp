#include "render/LightParticleSystem.h"

#include "quonda/IXml.h"
#include "runtime/ClassBuilder.h"

namespace render {

LightParticleSystem::LightParticleSystem(rt::Ref<quonda::particles::ParticleInfo> info_, const rt::String& name,
                                         const rt::Dynamic& value)
    : info(std::move(info_)), transform(rt::make<quonda::renderer::Mat4>()), vars(rt::make<rt::StringMap>()) {
    vars->set("system", rt::Dynamic(rt::Ref<LightParticleSystem>(this)));
    if (!name.isNull()) vars->set(name.str(), value);
    if (info && info->xml) type = parseType(info->xml->get(rt::String("type")));
}

bool LightParticleSystem::linkRotation() const {
    return info && info->xml && info->xml->get(rt::String("linkRotation")) == rt::String("true");
}

void LightParticleSystem::updatePos() {}

int32_t LightParticleSystem::parseType(const rt::String& text) {
    if (text == rt::String("emissive")) return 1;
    if (text == rt::String("transparent")) return 2;
    if (text == rt::String("indicator")) return 3;
    return 0;
}

void LightParticleSystem::reflect(rt::ClassBuilder<LightParticleSystem>& c) {
    using L = LightParticleSystem;
    c.name("render.LightParticleSystem")
        .ctor<rt::Ref<quonda::particles::ParticleInfo>, rt::String, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()})
        .field("info", &L::info)
        .field("transform", &L::transform)
        .field("renderable", &L::renderable)
        .field("vars", &L::vars)
        .field("object", &L::object)
        .method("updatePos", &L::updatePos)
        .staticMethod("parseType", &L::parseType);
}

}  // namespace render
