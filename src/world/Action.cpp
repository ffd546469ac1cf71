/*
 * Turns access names and XML script elements into values for definitions, and strips mined
 * structures from an area's ground cell. Script parsing goes from the element through the event
 * handler's expression to a script tree value.
 */
#include "world/Action.h"

#include <vector>

#include "quonda/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "script/TreeValues.h"
#include "world/Area.h"
#include "world/XmlRead.h"

namespace world {

Action::Action(rt::String id_, const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(std::move(id_), rt::String("action"), xml_) {}

int32_t Action::parseAccess(const rt::String& text) {
    if (text == rt::String("none")) return 0;
    if (text == rt::String("action")) return 1;
    if (text == rt::String("alternate")) return 2;
    return 3;
}

rt::Dynamic Action::parse(const rt::Ref<platform::Xml>& element, const rt::String& name) {
    // The view need not end in a zero byte, so it is copied into a std::string before c_str is
    // taken. When several children match, the first is used.
    const std::vector<rt::Ref<platform::Xml>> found =
        XmlRead::children(*rt::checkNotNull(element.get()), std::string(name.view()).c_str());
    return found.empty() ? rt::Dynamic() : parseNode(found.front());
}

rt::Dynamic Action::parseNode(const rt::Ref<platform::Xml>& element) {
    const script::ExprPtr e = quonda::EventHandler::parseXml(element, rt::String());
    return e ? script::TreeValues::expr(e.get()) : rt::Dynamic();
}

void Action::mineGround(Area* area, int32_t x, int32_t y, int32_t z, const rt::String& particles) {
    (void)particles;
    rt::checkNotNull(area);
    const int32_t word = area->getGround(x, y, z);
    const int32_t mined = word & 0x1F5E;  // cable, belt, direction, splitter, drain, ladders
    if (!mined) return;
    // The two masks are complements within 16 bits. For word 0x2003, mined is 0x0002 and 0x2001
    // stays, which keeps water level 1. The cell is written before the script runs, so the script
    // learns what was there only from the mined argument.
    area->setGround(x, y, z, word & 0xE0A1);
    if (area->vars && area->vars->exists(rt::String("mineGround")))
        rt::call(area->vars->get(rt::String("mineGround")), {rt::Dynamic(rt::Ref<Area>(area)), rt::Dynamic(mined),
                                                             rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
}

void Action::reflect(rt::ClassBuilder<Action>& c) {
    c.name("world.Action")
        .parent<BaseInfo>()
        .noCtor()
        .staticMethod("parseAccess", &Action::parseAccess)
        .staticMethod("parse", &Action::parse)
        .staticMethod("mineGround", &Action::mineGround, {rt::Dynamic()});
}

}  // namespace world
