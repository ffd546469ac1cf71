#include "quonda/particles/ParticleInfo.h"

#include <string>

#include "quonda/common/TraceOutput.h"
#include "runtime/ClassBuilder.h"

namespace quonda::particles {

rt::Ref<rt::StringMap>& ParticleInfo::map = *new rt::Ref<rt::StringMap>();

ParticleInfo::ParticleInfo(rt::String id_, rt::Ref<IXml> xml_) : id(std::move(id_)), xml(std::move(xml_)) {}

rt::Ref<ParticleInfo> ParticleInfo::get(const rt::String& id) {
    if (id.isNull() || id.view().empty()) return nullptr;
    rt::Ref<ParticleInfo> found;
    if (map) found = rt::Ref<ParticleInfo>(map->get(id).as<ParticleInfo>());
    if (!found) {
        common::TraceOutput::trace(rt::Dynamic("No Particles found: " + id.str()),
                                   common::TraceOutput::position("quonda/particles/ParticleInfo.cpp", __LINE__,
                                                                 "com.brellwick.quonda.particles.ParticleInfo", "get"));
    }
    return found;
}

void ParticleInfo::reflect(rt::ClassBuilder<ParticleInfo>& c) {
    c.name("com.brellwick.quonda.particles.ParticleInfo")
        .ctor<rt::String, rt::Ref<IXml>>()
        .field("id", &ParticleInfo::id)
        .field("xml", &ParticleInfo::xml)
        .staticField("map", &ParticleInfo::map)
        .staticMethod("get", &ParticleInfo::get);
}

}  // namespace quonda::particles
