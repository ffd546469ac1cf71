#include "world/Action.h"

#include <vector>

#include "quonda/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "script/TreeValues.h"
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
    const std::vector<rt::Ref<platform::Xml>> found =
        XmlRead::children(*rt::checkNotNull(element.get()), std::string(name.view()).c_str());
    return found.empty() ? rt::Dynamic() : parseNode(found.front());
}

rt::Dynamic Action::parseNode(const rt::Ref<platform::Xml>& element) {
    const script::ExprPtr e = quonda::EventHandler::parseXml(element, rt::String());
    return e ? script::TreeValues::expr(e.get()) : rt::Dynamic();
}

void Action::reflect(rt::ClassBuilder<Action>& c) {
    c.name("world.Action")
        .parent<BaseInfo>()
        .noCtor()
        .staticMethod("parseAccess", &Action::parseAccess)
        .staticMethod("parse", &Action::parse);
}

}  // namespace world
