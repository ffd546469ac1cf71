/*
 * Turns a quest's element into a definition and the definition into running quests. The order is
 * construction, init, then create: the Quest constructor makes its checks from the requirements
 * that init has read, and records added later get no check in quests already running.
 */
#include "world/state/QuestInfo.h"

#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/state/Quest.h"
#include "world/info/XmlRead.h"

namespace world {

// The base class needs the id before any body code runs, so the null check sits inside the
// initializer.
QuestInfo::QuestInfo(const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("quest"), xml_) {}

void QuestInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    BaseInfo::init(vars, locals);
    const rt::Ref<quonda::eventscript::IXml> view = xml;  // scripts may replace the field meanwhile
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    achievement = x.get(rt::String("achievement"));
    // A fresh list on each init keeps a second run from appending the same requirements again.
    requirements = rt::make<rt::ArrayObj>();
    global = XmlRead::is(x, "global", "true");
    for (const rt::Ref<platform::Xml>& e : XmlRead::children(x, "requires")) {
        auto record = rt::make<rt::AnonObj>();
        record->set("id", rt::Dynamic(XmlRead::attr(*e, "id")));
        record->set("xml", rt::Dynamic(e));
        // intAttr reads 0 for an absent attribute and for text without a number.
        record->set("count", rt::Dynamic(XmlRead::intAttr(*e, "count")));
        requirements->items.emplace_back(record);
    }
}

rt::Ref<Quest> QuestInfo::create(const rt::Dynamic& object) {
    auto quest = rt::make<Quest>(rt::Ref<QuestInfo>(this), object);
    // Runs once the checks and their listeners exist, so an "initQuest" script that updates a
    // check can trigger checkComplete before create returns.
    quest->runCode(rt::String("initQuest"));
    return quest;
}

rt::Ref<QuestInfo> QuestInfo::get(const rt::String& id) {
    return BaseInfo::getAs<QuestInfo>(rt::String("quest"), id);
}

void QuestInfo::reflect(rt::ClassBuilder<QuestInfo>& c) {
    c.name("world.QuestInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("requirements", &QuestInfo::requirements)
        .field("achievement", &QuestInfo::achievement)
        .field("global", &QuestInfo::global)
        .method("create", &QuestInfo::create)
        .staticMethod("get", &QuestInfo::get);
}

}  // namespace world
