/*
 * Reads a character's hunger, oxygen and player flag from its XML on top of the inherited object
 * definition, then makes the matching world object. init has to run before create, because the
 * player flag it reads decides which class is made.
 */
#include "world/info/CharacterInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"
#include "world/info/XmlRead.h"

namespace world {

CharacterInfo::CharacterInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : ObjectInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("character"), xml_) {}

void CharacterInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals_) {
    // Held before the inherited reading, whose scripts may replace the field.
    const rt::Ref<quonda::eventscript::IXml> view = xml;
    ObjectInfo::init(vars, locals_);
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    hunger = XmlRead::intAttr(x, "hunger");
    hungerPerSecond = XmlRead::floatAttr(x, "hungerPerSecond");
    isPlayer = XmlRead::is(x, "player", "true");
    oxygen = XmlRead::intAttr(x, "oxygen");
    // The exists test keeps an explicit 0 apart from a missing attribute: a written "0" gives 0,
    // while leaving the attribute out gives 10.
    oxygen_damage = x.exists(rt::String("oxygen_damage")) ? XmlRead::intAttr(x, "oxygen_damage") : 10;
}

rt::Dynamic CharacterInfo::create(const rt::Dynamic& state_, bool init) {
    rt::Ref<CharacterInfo> self_(this);
    // A state of another type, or none, becomes a null reference here and is handed to the
    // constructor as such.
    rt::Ref<GameState> state(state_.as<GameState>());
    if (isPlayer) return finish(rt::make<Player>(self_, state), init);
    return finish(rt::make<Character>(self_, state), init);
}

void CharacterInfo::reflect(rt::ClassBuilder<CharacterInfo>& c) {
    using C = CharacterInfo;
    c.name("world.CharacterInfo")
        .parent<ObjectInfo>()
        .noCtor()
        .field("hunger", &C::hunger)
        .field("hungerPerSecond", &C::hungerPerSecond)
        .field("isPlayer", &C::isPlayer)
        .field("oxygen", &C::oxygen)
        .field("oxygen_damage", &C::oxygen_damage)
        .method("init", &C::init)
        .method("create", &C::create, rt::Defaults{rt::Dynamic(true)});
}

}  // namespace world
