/*
 * Reads a model reference from an XML element and makes copies of one. fromXML takes plain
 * attributes as they are, but runs the tint and the first transform child as scripts with the
 * caller's vars and locals. The transform script gets its result out through a shared matrix
 * rather than a return value.
 */
#include "world/info/ModelInfo.h"

#include <vector>

#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::renderer::Color;
using quonda::renderer::Mat4;

// Each ModelInfo gets a Color of its own, because fromXML sets the tint in place.
ModelInfo::ModelInfo(rt::String id_) : id(std::move(id_)), tint(rt::make<Color>(1, 1, 1, 1)) {}

rt::Ref<ModelInfo> ModelInfo::clone() const {
    auto copy = rt::make<ModelInfo>(id);
    // The tint is cloned too, so that recolouring the copy leaves this one alone.
    if (tint) copy->tint = tint->clone();
    copy->type = type;
    return copy;
}

rt::Ref<ModelInfo> ModelInfo::fromXML(const rt::Ref<platform::Xml>& xml, const rt::Ref<rt::StringMap>& vars,
                                      const rt::Ref<script::Locals>& locals) {
    const platform::Xml& e = *rt::checkNotNull(xml.get());
    auto info = rt::make<ModelInfo>(XmlRead::attr(e, "id"));
    info->linkView = XmlRead::is(e, "linkView", "true");
    info->isTool = XmlRead::is(e, "tool", "true");
    if (e.exists(rt::String("tint"))) {
        // Colour words are unsigned: shift as such so the top byte reads as alpha.
        const uint32_t c =
            static_cast<uint32_t>(quonda::eventscript::EventHandler::evalColor(xml, rt::String("tint"), vars, locals));
        // The word is split as alpha, red, green, blue from the top byte down, and each byte is
        // scaled to 0 to 1. 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
        info->tint->set(((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                        ((c >> 24) & 255) / 255.0);
    }
    const std::vector<rt::Ref<platform::Xml>> transforms = XmlRead::children(e, "transform");
    // Without a transform child the field stays null, and locals isn't needed for the matrix.
    if (!transforms.empty()) {
        info->transform = rt::make<Mat4>();
        // The local must be set before the script runs: the script works on the very matrix that
        // info->transform holds.
        ScriptScope::setLocal(rt::checkNotNull(locals.get()), "matrix", rt::Dynamic(info->transform));
        quonda::eventscript::EventHandler::executeOrThrow(transforms.front(), rt::String(), vars, locals);
    }
    // A missing or unknown type leaves the default, NORMAL.
    const rt::String type = XmlRead::attr(e, "type");
    if (type == rt::String("transparent"))
        info->type = TRANSPARENT;
    else if (type == rt::String("selection"))
        info->type = SELECTION;
    else if (type == rt::String("water_block"))
        info->type = WATER_BLOCK;
    // The flag is dropped when the type itself is WATER_BLOCK, so the two are not set together.
    info->waterBlock = info->type != WATER_BLOCK && XmlRead::is(e, "waterBlock", "true");
    return info;
}

void ModelInfo::reflect(rt::ClassBuilder<ModelInfo>& c) {
    c.name("world.ModelInfo")
        .ctor<rt::String>()
        .field("id", &ModelInfo::id)
        .field("tint", &ModelInfo::tint)
        .field("type", &ModelInfo::type)
        .field("transform", &ModelInfo::transform)
        .field("linkView", &ModelInfo::linkView)
        .field("isTool", &ModelInfo::isTool)
        .field("waterBlock", &ModelInfo::waterBlock)
        .method("clone", &ModelInfo::clone)
        .staticMethod("fromXML", &ModelInfo::fromXML)
        .constant("NORMAL", rt::Dynamic(NORMAL))
        .constant("TRANSPARENT", rt::Dynamic(TRANSPARENT))
        .constant("SELECTION", rt::Dynamic(SELECTION))
        .constant("WATER_BLOCK", rt::Dynamic(WATER_BLOCK));
}

}  // namespace world
