#include "world/MaskInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/ModelInfo.h"
#include "world/XmlRead.h"

namespace world {

MaskInfo::MaskInfo() : models(rt::make<rt::ArrayObj>()) {}

rt::Ref<MaskInfo> MaskInfo::fromXML(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars,
                                    const rt::Ref<script::Locals>& locals) {
    auto mask = rt::make<MaskInfo>();
    for (const rt::Ref<platform::Xml>& m : XmlRead::children(*rt::checkNotNull(element.get()), "model"))
        mask->models->items.push_back(rt::Dynamic(ModelInfo::fromXML(m, vars, locals)));
    return mask;
}

void MaskInfo::reflect(rt::ClassBuilder<MaskInfo>& c) {
    c.name("world.MaskInfo").ctor<>().field("models", &MaskInfo::models).staticMethod("fromXML", &MaskInfo::fromXML);
}

}  // namespace world
