#pragma once

#include "quonda/IXml.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::particles {

// A particle definition read from data, and the registry of them by id. Another
// definition that extends this one reads its view.
class ParticleInfo : public rt::RefObj {
    RT_CLASS(ParticleInfo)
public:
    rt::String id;
    rt::Ref<IXml> xml;

    ParticleInfo(rt::String id = {}, rt::Ref<IXml> xml = nullptr);

    static rt::Ref<rt::StringMap>& map;  // id -> definition; null until first made

    // Null for a null or empty id; a non-empty id that names nothing traces
    // "No Particles found: " and the id.
    static rt::Ref<ParticleInfo> get(const rt::String& id);
};

}  // namespace quonda::particles
