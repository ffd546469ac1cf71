/*
 * Fills an object definition from its XML and creates world objects from it. init lets the base
 * class read its part first, then reads plain attributes, collects the lights, particles and
 * billboards named by child elements, and evaluates the health bar as a script. create builds an
 * Object that refers back to this definition and passes it through finish, which runs the new
 * object's own init on request.
 */
#include "world/info/ObjectInfo.h"

#include "quonda/eventscript/EventHandler.h"
#include "quonda/particles/ParticleInfo.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/lights/BillboardInfo.h"
#include "world/state/GameState.h"
#include "world/info/Icon.h"
#include "world/lights/LightInfo.h"
#include "world/objects/Object.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::eventscript::EventHandler;

namespace {

// Takes the list by reference, because a null field is given its array here on the first value. A
// definition with no such children therefore keeps null, and readers of the lists must allow for
// that.
void append(rt::Ref<rt::ArrayObj>& list, rt::Dynamic value) {
    if (!list) list = rt::make<rt::ArrayObj>();
    list->items.push_back(std::move(value));
}

}  // namespace

ObjectInfo::ObjectInfo(rt::String id_, rt::String type_, rt::Ref<quonda::eventscript::IXml> xml_)
    : BaseObjectInfo(std::move(id_), std::move(type_), std::move(xml_)) {}

void ObjectInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals_) {
    // Held before the inherited reading, whose scripts may replace the field.
    const rt::Ref<quonda::eventscript::IXml> view = xml;
    BaseObjectInfo::init(vars, locals_);
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    health = XmlRead::intAttr(x, "health");
    // On unless the attribute is exactly "false"; a missing one leaves it on. allow_climb below
    // follows the same rule.
    lightPowered = !XmlRead::is(x, "lightPowered", "false");
    lightAlive = !XmlRead::is(x, "lightAlive", "false");
    for (const rt::Ref<platform::Xml>& child : XmlRead::children(x, "light")) {
        const rt::String lid = XmlRead::attr(*child, "id");
        // A light child without an id is skipped before the lookup, and an id that finds no
        // LightInfo adds nothing, so the list holds no nulls.
        if (lid.isNull() || lid.view().empty()) continue;
        if (rt::Ref<LightInfo> light = BaseInfo::getAs<LightInfo>(rt::String("light"), lid))
            append(lights, rt::Dynamic(light));
    }
    for (const rt::Ref<platform::Xml>& child : XmlRead::children(x, "particles")) {
        if (auto p = quonda::particles::ParticleInfo::get(XmlRead::attr(*child, "id")))
            append(particles, rt::Dynamic(p));
    }
    // Billboards are described in place by their element, so each child makes a new BillboardInfo
    // instead of being looked up by id.
    for (const rt::Ref<platform::Xml>& child : XmlRead::children(x, "billboard"))
        append(billboards, rt::Dynamic(rt::make<BillboardInfo>(child)));
    speed = XmlRead::floatAttr(x, "speed");
    jump = XmlRead::floatAttr(x, "jump");
    fall_damage = XmlRead::floatAttr(x, "fall_damage");
    // The 8 stands in only for a missing attribute; one that is present is parsed, even if it says
    // 0.
    jump_frames = XmlRead::floatAttr(x, "jump_frames", 8);
    // Cleared first, so that a missing attribute or a dropped result leaves null and not the bar
    // of an earlier reading.
    health_bar = rt::Dynamic();
    if (x.exists(rt::String("health_bar"))) {
        // An icon, or a billboard description, is what the world shows above the object;
        // anything else the script gives is dropped.
        const rt::Dynamic bar = EventHandler::executeViewOrThrow(&x, rt::String("health_bar"), vars, locals_);
        if (bar.as<Icon>() || bar.as<BillboardInfo>()) health_bar = bar;
    }
    // Evaluated with vars and locals, unlike the plain numbers above, so the height may be an
    // expression.
    health_bar_z = EventHandler::evalFloatI(&x, rt::String("health_bar_z"), vars, locals_);
    allow_climb = !XmlRead::is(x, "allow_climb", "false");
}

rt::Dynamic ObjectInfo::finish(const rt::Ref<BaseObject>& object, bool init) {
    // Runs only after the object is fully constructed and held by a reference. A caller passing
    // false gets it without this step and has to call init itself when it wants it.
    if (init) object->init();
    return rt::Dynamic(object);
}

rt::Dynamic ObjectInfo::create(const rt::Dynamic& state, bool init) {
    // A state that is no GameState reaches the object as null.
    return finish(rt::make<Object>(rt::Ref<ObjectInfo>(this), rt::Ref<GameState>(state.as<GameState>())), init);
}

void ObjectInfo::reflect(rt::ClassBuilder<ObjectInfo>& c) {
    using O = ObjectInfo;
    // Scripts can't construct a definition through this class, but they can call create, where
    // leaving out the last argument runs the object's init.
    c.name("world.ObjectInfo")
        .parent<BaseObjectInfo>()
        .noCtor()
        .field("health", &O::health)
        .field("lightPowered", &O::lightPowered)
        .field("lightAlive", &O::lightAlive)
        .field("lights", &O::lights)
        .field("particles", &O::particles)
        .field("billboards", &O::billboards)
        .field("speed", &O::speed)
        .field("jump", &O::jump)
        .field("jump_frames", &O::jump_frames)
        .field("fall_damage", &O::fall_damage)
        .field("health_bar", &O::health_bar)
        .field("health_bar_z", &O::health_bar_z)
        .field("allow_climb", &O::allow_climb)
        .method("init", &O::init)
        .method("create", &O::create, rt::Defaults{rt::Dynamic(true)});
}

}  // namespace world
