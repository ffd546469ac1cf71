/*
 * Reads a campaign's start settings from its XML element. The constructor passes the id, the kind
 * and the element to BaseInfo; init then fills the fields, evaluating start_time as a script
 * expression with the given variables and locals.
 */
#include "world/state/Campaign.h"

#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/info/XmlRead.h"
#include "world/state/GameState.h"

namespace world {

// A null element is caught here, before its id is read.
Campaign::Campaign(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("campaign"), xml_) {}

void Campaign::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    const rt::Ref<quonda::eventscript::IXml> view = xml;  // scripts may replace the field meanwhile
    quonda::eventscript::IXml& e = *rt::checkNotNull(view.get());
    player = e.get(rt::String("player"));
    area = e.get(rt::String("area"));
    x = XmlRead::floatAttr(e, "x");
    y = XmlRead::floatAttr(e, "y");
    z = XmlRead::floatAttr(e, "z");
    // Reset first, so an element without start_time gives 0 even when init runs again.
    start_time = 0;
    const rt::String start = e.get(rt::String("start_time"));
    if (!start.isNull()) {
        // The evaluator reports a failing script itself and answers NaN for it.
        const double t = quonda::eventscript::EventHandler::evalFloatString(start, vars, locals);
        // A value that GameState::soundClock turns down is replaced by 0, so it never reaches the
        // field.
        start_time = GameState::soundClock(t) ? t : 0;
    }
}

// Looks under the same kind string the constructor registers with; the two must stay equal.
rt::Ref<Campaign> Campaign::get(const rt::String& id) {
    return BaseInfo::getAs<Campaign>(rt::String("campaign"), id);
}

void Campaign::reflect(rt::ClassBuilder<Campaign>& c) {
    // Scripts cannot construct a campaign; they obtain one through get.
    c.name("world.Campaign")
        .parent<BaseInfo>()
        .noCtor()
        .field("start_time", &Campaign::start_time)
        .field("player", &Campaign::player)
        .field("area", &Campaign::area)
        .field("x", &Campaign::x)
        .field("y", &Campaign::y)
        .field("z", &Campaign::z)
        .staticMethod("get", &Campaign::get);
}

}  // namespace world
