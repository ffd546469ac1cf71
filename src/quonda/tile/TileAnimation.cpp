#include "quonda/tile/TileAnimation.h"

#include <utility>

#include "quonda/IXml.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::tile {

// Never destroyed, as the other registries of definitions.
rt::Dynamic& TileAnimation::anims = *new rt::Dynamic();

TileAnimation::TileAnimation(rt::String id_, rt::Ref<IXml> xml_) : id(std::move(id_)), xml(std::move(xml_)) {}

rt::Ref<TileAnimation> TileAnimation::get(const rt::String& id) {
    auto* all = anims.as<rt::StringMap>();
    return all ? all->get(rt::StringMap::keyOf(rt::Dynamic(id))).asRef<TileAnimation>() : nullptr;
}

void TileAnimation::setAnimation(const rt::String& id, const rt::Ref<IXml>& xml) {
    if (!anims.as<rt::StringMap>()) anims = rt::Dynamic(rt::make<rt::StringMap>());
    rt::StringMap& all = *anims.as<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    if (all.exists(key))
        common::TraceOutput::trace(rt::Dynamic("Overwrite Animation: " + key.str()),
                                   common::TraceOutput::position("TileAnimation.cpp", 0, "TileAnimation", "set"));
    const rt::String equals = rt::checkNotNull(xml.get())->get(rt::String("equals"));
    if (!equals.isNull()) {
        all.set(key, rt::Dynamic(get(equals)));
        return;
    }
    all.set(key, rt::Dynamic(rt::make<TileAnimation>(id, xml)));
}

void TileAnimation::reflect(rt::ClassBuilder<TileAnimation>& c) {
    c.name("com.brellwick.quonda.tile.TileAnimation")
        .ctor<rt::String, rt::Ref<IXml>>()
        .field("id", &TileAnimation::id)
        .field("xml", &TileAnimation::xml)
        .staticField("anims", &TileAnimation::anims)
        .staticMethod("get", &TileAnimation::get)
        .staticMethod("setAnimation", &TileAnimation::setAnimation);
}

}  // namespace quonda::tile
