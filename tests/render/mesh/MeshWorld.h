#pragma once

// The world of the ground and water mesh benchmarks and GPU tests: the classes that area
// definitions reach by name, and an area made from fresh definitions with a tile set and a
// stone floor.

#include <string>

#include "physics/Register.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "render/Register.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/state/GameState.h"
#include "world/info/GroundInfo.h"
#include "world/base/Register.h"

namespace world::meshworld {

// Registers the classes and gives scripts their globals.
inline void registerClasses() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    physics::registerClasses();
    quonda::common::registerClasses();
    quonda::common::mutable_::registerClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
    quonda::renderer::registerClasses();
    quonda::display::registerClasses();
    quonda::particles::registerClasses();
    quonda::voxels::world::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::animation::registerClasses();
    render::registerClasses();
    world::registerClasses();
    if (!quonda::data::ModHandler::vars)
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
}

inline rt::Ref<quonda::eventscript::IXml> xml(const std::string& text) {
    return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(text)->firstElement(), rt::String("data/core/"));
}

// An area of w x h x 1 chunks from fresh definitions: belts a quarter cell deep, and a
// stone floor over the whole bottom layer (which makes every chunk).
inline rt::Ref<Area> floorArea(int32_t w, int32_t h) {
    using quonda::voxels::world::Material;
    BaseInfo::reset();
    quonda::voxels::world::Materials::reset();
    const int32_t stone = quonda::voxels::world::Materials::get_materials()->addMaterial(
        rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}),
                           Material::FLAG_BLOCK | Material::FLAG_VISIBLE | Material::FLAG_OPAQUE, 0)
            .get());
    auto info = BaseInfo::create<AreaInfo>(xml("<area id=\"mesh\" width=\"" + std::to_string(16 * w) + "\" height=\"" +
                                               std::to_string(16 * h) + "\" depth=\"16\"/>"));
    BaseInfo::loadInfo(info);
    auto ground = BaseInfo::create<GroundInfo>(xml(R"(<ground id="mesh_ground"/>)"));
    ground->beltDepth = 0.25;
    info->groundInfo = ground;
    auto area = rt::make<Area>(info, nullptr);
    for (int32_t y = 0; y < 16 * h; ++y)
        for (int32_t x = 0; x < 16 * w; ++x) area->setIndex(x, y, 0, stone);
    return area;
}

}  // namespace world::meshworld
