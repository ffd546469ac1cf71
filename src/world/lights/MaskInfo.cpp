/*
 * Reads a mask element into the reference of its shaping model and a list of references to the
 * models it shows, which stay plain definitions until an object builds its masks from them.
 */
#include "world/lights/MaskInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/info/ModelInfo.h"
#include "world/info/XmlRead.h"

namespace world {

// A null list becomes an empty one, so fromXML can append to it without a test.
MaskInfo::MaskInfo(rt::Ref<ModelInfo> mask_, rt::Ref<rt::ArrayObj> models_)
    : mask(std::move(mask_)), models(models_ ? std::move(models_) : rt::make<rt::ArrayObj>()) {}

rt::Ref<MaskInfo> MaskInfo::fromXML(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars,
                                    const rt::Ref<script::Locals>& locals) {
    // The mask element is itself the reference of the shaping model.
    auto mask = rt::make<MaskInfo>(ModelInfo::fromXML(element, vars, locals));
    // Children are taken in document order; an element without "model" children gives an empty
    // list.
    for (const rt::Ref<platform::Xml>& m : XmlRead::children(*rt::checkNotNull(element.get()), "model"))
        mask->models->items.push_back(rt::Dynamic(ModelInfo::fromXML(m, vars, locals)));
    return mask;
}

void MaskInfo::reflect(rt::ClassBuilder<MaskInfo>& c) {
    // Both constructor arguments may be left out by scripts.
    c.name("world.MaskInfo")
        .ctor<rt::Ref<ModelInfo>, rt::Ref<rt::ArrayObj>>({rt::Dynamic(), rt::Dynamic()})
        .field("mask", &MaskInfo::mask)
        .field("models", &MaskInfo::models)
        .staticMethod("fromXML", &MaskInfo::fromXML);
}

}  // namespace world
